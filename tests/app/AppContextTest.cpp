/*
 * Tests the application context and application object: parsing the revision keyword, choosing the
 * startup language from the settings, reading the support address from the settings file, finding
 * pictures in the data folders, and passing exceptions thrown in event handlers to the installed
 * handler. Each context test builds its context over a fresh temporary directory through Roots, so
 * no settings survive from an earlier test.
 */
#include "QtPrinters.h"

#include "app/AppContext.h"
#include "app/Translation.h"
#include "app/ZemoApplication.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A context over temporary folders, with the catalogues generated into the build tree.
TAppPathRoots Roots(const QTemporaryDir &dir)
{
  // Config and user folders sit inside the temporary directory; the two data folders come from
  // compile-time macros.
  return {dir.filePath(QStringLiteral("config")), dir.filePath(QStringLiteral("user")),
          QStringLiteral(ZEMO_BUILD_DATA_DIR), QStringLiteral(ZEMO_SOURCE_DATA_DIR)};
}

class TThrowing : public QObject {
public:
  bool event(QEvent *e) override
  {
    // Only QEvent::User throws; every other event goes to QObject so the object can be built and
    // destroyed normally.
    if (e->type() == QEvent::User)
      throw std::invalid_argument("no such parameter");
    return QObject::event(e);
  }
};

} // namespace

TEST(AppContext, RevisionNumber)
{
  // 174 and 42 parse as written, "1234" is expected to give 123, and a single digit, no number,
  // letters or an empty string all give the fallback 100.
  const struct {
    const char *Keyword;
    int Revision;
  } cases[] = {
    {"$Rev: 174 $", 174}, {"$Rev: 42 $", 42}, {"$Rev: 9 $", 100}, {"$Rev: 1234 $", 123}, {"$Rev$", 100}, {"$Rev: abc $", 100}, {"", 100},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TAppContext::ParseRevision(QString::fromLatin1(c.Keyword)), c.Revision) << c.Keyword;
  EXPECT_EQ(TAppContext::Revision(), 174);
  EXPECT_EQ(TAppContext::FileVersion().split(QLatin1Char('.')).size(), 4);
}

TEST(AppContext, StartsInTheLanguageOfTheSettings)
{
  const struct {
    const char *Stored;  // nullptr: no key, the system's language
    const char *Expected;
    const char *AlreadyStarted;
  } cases[] = {
    {"de", "de", "Das Programm wurde bereits gestartet."},
    {"de_AT", "de_AT", "Das Programm wurde bereits gestartet."},
    {"en", "en", "Program was already started."},
    {nullptr, nullptr, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Stored ? c.Stored : "(system)");
    QTemporaryDir dir;
    TAppContext context(Roots(dir));
    context.CreateSettings();
    // With no stored key SwitchStartupLanguage falls back to the system's language, whose text is
    // unknown, so AlreadyStartedText is not checked then.
    if (c.Stored != nullptr)
      context.Params().SetLanguage(QString::fromLatin1(c.Stored));
    const QString code = context.SwitchStartupLanguage();
    const QString expected = c.Expected != nullptr ? QString::fromLatin1(c.Expected) : TTranslation::SystemLanguage();
    EXPECT_EQ(code, expected);
    EXPECT_EQ(context.Translation().CurrentLanguage(), expected);
    if (c.AlreadyStarted != nullptr) {
      EXPECT_EQ(TAppContext::AlreadyStartedText(), QString::fromUtf8(c.AlreadyStarted));
    }
    // Leaves English installed so the next case starts from a known translation.
    context.Translation().SwitchTo(QStringLiteral("en"));
  }
}

TEST(AppContext, SupportAddressIsASetting)
{
  QTemporaryDir dir;
  TAppContext context(Roots(dir));
  context.CreateSettings();
  EXPECT_EQ(context.SupportAddress(), TAppContext::DefaultSupportAddress());
  {
    QSettings settings(context.Params().FileName(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Program/SupportAddress"), QStringLiteral("service@example.org"));
  }
  EXPECT_EQ(context.SupportAddress(), QStringLiteral("service@example.org"));
  EXPECT_FALSE(context.Picture(QStringLiteral("quorlogo.png")).isNull());
  EXPECT_TRUE(context.Picture(QStringLiteral("no such picture.png")).isNull());
}

TEST(ZemoApplication, ExceptionsFromEventHandlersReachTheReporter)
{
  // The cast succeeds because the test program's main runs every test inside a TZemoApplication.
  auto *app = qobject_cast<TZemoApplication *>(QCoreApplication::instance());
  ASSERT_NE(app, nullptr);
  QStringList seen;
  app->SetExceptionHandler([&](const QString &cls, const QString &message) {
    seen << cls << message;
    return true;
  });
  TThrowing object;
  QEvent event(QEvent::User);
  // The throw does not escape sendEvent: the call reports false and the handler receives the
  // exception's class name and message.
  EXPECT_FALSE(QCoreApplication::sendEvent(&object, &event));
  EXPECT_EQ(seen, (QStringList{QStringLiteral("std::invalid_argument"), QStringLiteral("no such parameter")}));
  // Clearing the handler keeps later tests from writing into seen, which this lambda holds by
  // reference and which dies here.
  app->SetExceptionHandler(nullptr);
}
