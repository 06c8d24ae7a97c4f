/*
 * Holds the program's long-lived objects: its paths, settings created on demand, the translation,
 * the language list, and the routing of crash reports. The constructor builds the translation from
 * the paths' data folders and the language list over that translation. Members are initialised in
 * declaration order, so FPaths is ready before FTranslation, and FTranslation before FLanguages.
 * Settings exist only after the first CreateSettings or Params call, and SupportAddress reads the
 * settings file only once they do. Both fresh and left-over crash reports go through TCrashDialog,
 * whose choice decides whether the program continues, restarts or exits.
 */
#include "app/AppContext.h"

#include "app/CrashDialog.h"
#include "app/GTLanguageList.h"
#include "app/Translation.h"
#include "platform/CrashHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

TAppContext::TAppContext(const TAppPathRoots &roots)
  : FPaths(roots)
  , FTranslation(std::make_unique<TTranslation>(FPaths.dataDirs()))
  , FLanguages(std::make_unique<TGTLanguageList>(FTranslation.get()))
{
}

TAppContext::~TAppContext() = default;

TAppPathRoots TAppContext::DefaultPathRoots()
{
  // Default-constructed roots are returned unless the running executable lies under the build
  // root, which also needs an application object to exist.
  TAppPathRoots roots;
#if defined(ZEMO_BUILD_DATA_DIR) && defined(ZEMO_BUILD_ROOT)
  // Started from the build tree: the catalogues are built there, the
  // pictures and the rest lie in the source tree.
  if (QCoreApplication::instance() != nullptr &&
      QDir::cleanPath(QCoreApplication::applicationDirPath()).startsWith(QDir::cleanPath(QStringLiteral(ZEMO_BUILD_ROOT)))) {
    roots.InstalledDataDir = QStringLiteral(ZEMO_BUILD_DATA_DIR);
#ifdef ZEMO_SOURCE_DATA_DIR
    roots.SourceDataDir = QStringLiteral(ZEMO_SOURCE_DATA_DIR);
#endif
  }
#endif
  return roots;
}

int TAppContext::ParseRevision(const QString &keyword)
{
  bool ok = false;
  // Takes three characters from index 6 and trims them; for "$Rev: 174 $" they are "174", giving
  // 174. Anything that does not parse as a number gives 100.
  const int number = keyword.mid(6, 3).trimmed().toInt(&ok);
  return ok ? number : 100;
}

QString TAppContext::FileVersion()
{
  QStringList parts = TAppPaths::programVersion().split(QLatin1Char('.'), Qt::SkipEmptyParts);
  while (parts.size() < 4)
    parts << QStringLiteral("0");
  return parts.mid(0, 4).join(QLatin1Char('.'));
}

QString TAppContext::AlreadyStartedText()
{
  return QCoreApplication::translate("TAppContext", QT_TR_NOOP("Program was already started."));
}

void TAppContext::CreateSettings()
{
  if (!FParams)
    FParams = std::make_unique<TAppParams>(FPaths.settingsFile());
}

TAppParams &TAppContext::Params()
{
  // Creates the settings on first use, so this can throw whatever CreateSettings throws.
  CreateSettings();
  return *FParams;
}

QString TAppContext::SwitchStartupLanguage()
{
  // Reading the language through Params() creates the settings if step 3 has not run yet.
  const QString code = Params().Language(TTranslation::SystemLanguage());
  FTranslation->SwitchTo(code);
  return code;
}

void TAppContext::SetupCrashReporter(bool installSignalHandlers)
{
  TCrashHandler::TConfig config;
  config.ReportFolder = FPaths.userDataDir();
  config.Version = FileVersion();
  config.Revision = Revision();
  config.Texts = TCrashTexts::Translated();
  config.InstallSignalHandlers = installSignalHandlers;
  TCrashHandler::Install(config);
}

void TAppContext::ApplyCrashTexts()
{
  TCrashHandler::SetTexts(TCrashTexts::Translated());
}

QString TAppContext::SupportAddress() const
{
  if (!FParams)
    return DefaultSupportAddress();
  // Reads the settings file directly through its own QSettings; a missing or blank value falls
  // back to the default address.
  QSettings settings(FParams->FileName(), QSettings::IniFormat);
  const QString address = settings.value(QStringLiteral("Program/SupportAddress")).toString().trimmed();
  return address.isEmpty() ? DefaultSupportAddress() : address;
}

bool TAppContext::ReportException(const QString &exceptionClass, const QString &message, QWidget *parent)
{
  const QString report = TCrashHandler::ComposeReport(exceptionClass, message, 1);
  TCrashDialog dialog(TCrashTexts::Translated(), message, report, FPaths.userDataDir(), SupportAddress(), parent);
  dialog.exec();
  switch (dialog.Choice()) {
  case TCrashDialog::ccContinue:
    return true;
  case TCrashDialog::ccRestart:
    // Starts a detached copy with the same arguments minus the program path, then asks the event
    // loop to exit with 0; false tells the caller to stop.
    QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
    QCoreApplication::exit(0);
    return false;
  case TCrashDialog::ccClose:
    QCoreApplication::exit(1);
    return false;
  }
  // Reached only for a choice value outside the three cases above.
  return true;
}

bool TAppContext::ShowPendingCrashReport(QWidget *parent)
{
  QString report;
  QString keptAs;
  // Without a pending report, no dialog is shown and false is returned.
  if (!TCrashHandler::TakePendingReport(FPaths.userDataDir(), report, keptAs))
    return false;
  const TCrashTexts texts = TCrashTexts::Translated();
  TCrashDialog dialog(texts, texts.ErrorOccurred, report, FPaths.userDataDir(), SupportAddress(), parent);
  dialog.SetSavedFile(keptAs);
  dialog.exec();
  // The crash is over; only closing the program means anything here.
  if (dialog.Choice() == TCrashDialog::ccClose)
    QCoreApplication::exit(1);
  return true;
}

QPixmap TAppContext::Picture(const QString &name) const
{
  const QString file = FPaths.findDataFile(QStringLiteral("images/") + name);
  // A name not found in the data folders yields a null pixmap, not a failed load.
  return file.isEmpty() ? QPixmap() : QPixmap(file);
}
