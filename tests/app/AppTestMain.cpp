// The application tests run inside the program's own application object,
// so that its last-chance exception handling is under test as well.
#include "app/ZemoApplication.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
  // Test discovery runs the program outside CTest's environment as well.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  TZemoApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
