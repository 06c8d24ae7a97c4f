// The report draws text, and fonts need a GUI application; it runs off screen.
#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
  // Test discovery runs the program outside CTest's environment as well.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
