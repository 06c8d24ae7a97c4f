/*
 * Shows the splash window, the about box and the busy window using pictures found through
 * TAppContext, and checks their size, window flags, texts and closing rules. Setting ZEMO_GRAB_DIR
 * also saves a picture of each window so it can be looked at.
 */
#include "QtPrinters.h"

#include "app/AppContext.h"
#include "app/Busy.h"
#include "app/Splash.h"

#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The shipped pictures, as the program finds them.
TSplashInfo ShippedInfo()
{
  // The last entry is the source tree's data folder, passed in by the build as
  // ZEMO_SOURCE_DATA_DIR, which must hold the pictures the asserts below require.
  TAppContext context({QStringLiteral("/nonexistent-config"), QDir::tempPath() + QStringLiteral("/zemo-shell-user"),
                       QString(), QStringLiteral(ZEMO_SOURCE_DATA_DIR)});
  TSplashInfo info;
  info.Logo = context.Picture(QStringLiteral("quorlogo.png"));
  info.Picture = context.Picture(QStringLiteral("splash.png"));
  info.Version = TAppContext::FileVersion();
  info.Revision = TAppContext::Revision();
  return info;
}

// For looking at the windows: ZEMO_GRAB_DIR=/tmp/shots ./tests_app
void Grab(QWidget &w, const char *name)
{
  const QString dir = qEnvironmentVariable("ZEMO_GRAB_DIR");
  // Without the variable nothing is written, so normal test runs leave no files behind.
  if (!dir.isEmpty())
    w.grab().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

} // namespace

TEST(Splash, ShowsPictureVersionAndRevision)
{
  const TSplashInfo info = ShippedInfo();
  // A missing picture stops the test with the file's name instead of failing later on sizes and
  // texts.
  ASSERT_FALSE(info.Logo.isNull()) << "images/quorlogo.png missing";
  ASSERT_FALSE(info.Picture.isNull()) << "images/splash.png missing";
  TSplash splash(info);
  splash.ShowNow();
  EXPECT_TRUE(splash.isVisible());
  EXPECT_EQ(splash.size(), QSize(429, 274));
  EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  // The splash must be centred on the available area of the primary screen.
  EXPECT_EQ(splash.geometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
  EXPECT_EQ(splash.ProductLbl()->text(), QStringLiteral("QUOR ZEMO VT"));
  EXPECT_EQ(splash.VersionLbl()->text(), TAppContext::FileVersion());
  EXPECT_TRUE(splash.VersionLbl()->font().bold());
  EXPECT_TRUE(splash.VersionLbl()->alignment().testFlag(Qt::AlignRight));
  EXPECT_EQ(splash.RevisionLbl()->text(), QStringLiteral("Revision: 174"));
  Grab(splash, "splash");
}

TEST(Splash, AboutBoxClosesWithOkOnClickAndKeys)
{
  const TSplashInfo info = ShippedInfo();
  const struct {
    const char *Name;
    std::function<void(TAboutBox &)> Act;
  } cases[] = {
    {"Enter", [](TAboutBox &b) { QTest::keyClick(&b, Qt::Key_Return); }},
    {"Escape", [](TAboutBox &b) { QTest::keyClick(&b, Qt::Key_Escape); }},
    {"click on the logo", [](TAboutBox &b) { QTest::mouseClick(b.Logo(), Qt::LeftButton); }},
    {"click on the version", [](TAboutBox &b) { QTest::mouseClick(b.VersionLbl(), Qt::LeftButton); }},
    {"click on the revision", [](TAboutBox &b) { QTest::mouseClick(b.RevisionLbl(), Qt::LeftButton); }},
  };
  // A placed main window serves as the parent of each about box.
  QMainWindow main;
  main.setGeometry(100, 100, 900, 700);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh box for each case, so the accepted spy starts at zero and the one action that closes
    // it counts exactly once.
    TAboutBox about(info, &main);
    // Unlike the splash, the about box keeps its window frame.
    EXPECT_FALSE(about.windowFlags().testFlag(Qt::FramelessWindowHint));
    QSignalSpy accepted(&about, &QDialog::accepted);
    about.show();
    Grab(about, "about");
    c.Act(about);
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(about.result(), QDialog::Accepted);
    EXPECT_FALSE(about.isVisible());
  }
}

TEST(Splash, BusyWindowLooksLikeTheProgram)
{
  // Only for looking at (ZEMO_GRAB_DIR); the states are tested in BusyTest.
  const TSplashInfo info = ShippedInfo();
  // A range of 0 to 100 with position 40 must show 40 in the progress bar, and the window is
  // hidden again at the end.
  TBusy busy(info.Logo);
  busy.Start(QStringLiteral("Parameter ZEMO -> PC"), 0, 100);
  busy.SetPosition(40);
  EXPECT_EQ(busy.ActionPrB()->value(), 40);
  Grab(busy, "busy");
  busy.hide();
}
