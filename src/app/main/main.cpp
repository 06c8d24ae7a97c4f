// ZemoVT: the desktop tool. "ZemoVT --demo [zemosim options]" attaches the
// simulated controller instead of a serial port; "--lang CODE" shows this run
// in that language, whatever the settings say.
#include "app/AppContext.h"
#include "app/Splash.h"
#include "app/Translation.h"
#include "app/ZemoApplication.h"
#include "app/main/DemoLine.h"
#include "app/main/MainContext.h"
#include "app/main/MainForm.h"
#include "model/Parameters.h"
#include "platform/AppPaths.h"
#include "platform/CommandLine.h"
#include "platform/SingleInstance.h"

#include <QDir>
#include <QMessageBox>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
  TZemoApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("ZemoVT"));
  QCoreApplication::setApplicationVersion(TAppPaths::programVersion());

  // The program name is dropped; a language switch that fails prints its error and ends with code
  // 2.
  QStringList args = QCoreApplication::arguments().mid(1);
  QString language;
  QString languageError;
  if (!TakeLanguageSwitch(args, language, languageError)) {
    std::fprintf(stderr, "%s\n", qPrintable(languageError));
    return 2;
  }
  TMainContextOptions options;
  // --demo counts only as the first argument: the rest are demo options, and clearing them leaves
  // FirstArgument empty.
  if (!args.isEmpty() && args.constFirst() == QLatin1String("--demo")) {
    options.Demo = true;
    options.DemoProject = true;
    QString error;
    if (!TDemoLine::ParseOptions(args.mid(1), options.DemoConfig, error)) {
      std::fprintf(stderr, "%s\n", qPrintable(error));
      return 2;
    }
    args.clear();
  }
  options.FirstArgument = args.value(0);

  TAppContext context;
  try {
    // A settings folder error is shown in a box and ends with code 1.
    context.CreateSettings();
  } catch (const EAppParamsFolderError &error) {
    QMessageBox::critical(nullptr, TAppContext::ApplicationTitle(), QString::fromLocal8Bit(error.what()));
    return 1;
  }
  if (language.isEmpty())
    context.SwitchStartupLanguage();
  else
    context.Translation().SwitchTo(language);

  // A second start (the demo runs alongside anything) hands its command
  // line to the first and ends.
  TSingleInstance instance;
  // A second non-demo start passes its remaining arguments and working folder to the first and
  // exits with 0.
  if (!options.Demo && !instance.TryBecomePrimary()) {
    QMessageBox::information(nullptr, TAppContext::ApplicationTitle(), TAppContext::AlreadyStartedText());
    instance.SendToPrimary(args, QDir::currentPath());
    return 0;
  }

  context.SetupCrashReporter();
  // Exceptions reaching the application are reported by the context over whichever window is
  // active.
  app.SetExceptionHandler([&context](const QString &exceptionClass, const QString &message) {
    return context.ReportException(exceptionClass, message, QApplication::activeWindow());
  });

  TSplashInfo splashInfo;
  splashInfo.Logo = context.Picture(QStringLiteral("quorlogo.png"));
  splashInfo.Picture = context.Picture(QStringLiteral("splash.png"));
  splashInfo.Version = TAppContext::FileVersion();
  splashInfo.Revision = TAppContext::Revision();
  auto splash = std::make_unique<TSplash>(splashInfo);
  splash->ShowNow();
  QApplication::setApplicationDisplayName(QString());

  std::unique_ptr<TMainContext> objects;
  try {
    // An aborted startup ends with code 1; the unique_ptr destroys the splash on the way out.
    objects = std::make_unique<TMainContext>(context, options);
  } catch (const EStartupAborted &) {
    return 1;
  }
  TMainForm mainForm(*objects);
  objects->SetMainWindow(&mainForm);
  // Command lines from later starts go to this main form's project handling.
  QObject::connect(&instance, &TSingleInstance::CommandLineReceived, &mainForm,
                   [&mainForm](const QStringList &handed, const QString &folder) {
                     mainForm.Projects().HandleCommandLine(handed, folder, true);
                   });
  mainForm.show();
  // The splash goes only once the main window is shown, and a pending crash report is then offered
  // over it.
  splash.reset();
  context.ShowPendingCrashReport(&mainForm);
  const int result = app.exec();
  // Shutdown runs after the event loop, while mainForm and objects still exist; mainForm, declared
  // later, is destroyed first.
  objects->Shutdown();
  return result;
}
