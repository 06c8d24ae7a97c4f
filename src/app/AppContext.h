#pragma once
// The long-lived objects of ZemoVT and the order in which they come into
// being.
//
// The entry runs the start-up steps in this order:
//   1. the application object (TZemoApplication);
//   2. the revision number (Revision());
//   3. the settings (CreateSettings);
//   4. the language from the setting Language, the system's language by
//      default, with the catalogue "zemovt" (SwitchStartupLanguage);
//   5. the crash reporter with its texts (SetupCrashReporter);
//   6. the splash window, shown and painted at once (TSplash::ShowNow);
//   7. the application title;
//   8. the default parameter data, the main window, the busy window, the
//      about box and the other dialogs, the main window first;
//   9. the event loop; the splash window is freed when it still exists.
// A second start ends after step 4 (SingleInstance: it tells the user and
// hands its command line over), so its message is in the user's language.
//
// Objects are reached through the context, not through globals, so that a
// test can build any of them alone.

#include "platform/AppParams.h"
#include "platform/AppPaths.h"
#include "platform/CrashReport.h"

#include <QPixmap>
#include <QString>

#include <memory>

class QWidget;
class TGTLanguageList;
class TTranslation;

class TAppContext {
public:
  explicit TAppContext(const TAppPathRoots &roots = DefaultPathRoots());
  ~TAppContext();

  // The installed data folder, or (for a program run from the build tree)
  // the build's data folder and the source tree's data folder.
  static TAppPathRoots DefaultPathRoots();

  static QString ApplicationTitle() { return QStringLiteral("QUOR ZEMO VT"); }
  // The revision keyword of this program's version control.
  static QString RevisionKeyword() { return QStringLiteral("$Rev: 174 $"); }
  // The three characters from the seventh of the keyword as a number;
  // 100 when they are none.
  static int ParseRevision(const QString &keyword);
  static int Revision() { return ParseRevision(RevisionKeyword()); }
  // The program's version in four parts, "0.1.0.0".
  static QString FileVersion();
  static QString AlreadyStartedText();

  TAppPaths &Paths() { return FPaths; }

  // Step 3. Throws EAppParamsFolderError when the settings folder cannot be had.
  void CreateSettings();
  TAppParams &Params();
  bool HasParams() const { return FParams != nullptr; }

  // Step 4: the setting Language (default: the system's language); returns
  // the code switched to.
  QString SwitchStartupLanguage();
  TTranslation &Translation() { return *FTranslation; }
  TGTLanguageList &Languages() { return *FLanguages; }

  // Step 5: installs the crash handler with the translated texts; again
  // after every language change (ApplyCrashTexts).
  void SetupCrashReporter(bool installSignalHandlers = true);
  void ApplyCrashTexts();
  // The mailbox of the bug reports: setting [Program] SupportAddress.
  QString SupportAddress() const;
  static QString DefaultSupportAddress() { return QStringLiteral("support@quor-vendral.example"); }

  // Shows the report of an unexpected exception (or "Send Bug Report") and
  // carries out the user's choice; returns whether the program goes on.
  bool ReportException(const QString &exceptionClass, const QString &message, QWidget *parent = nullptr);
  // At start: the report a crashed run left behind, if any; true when shown.
  bool ShowPendingCrashReport(QWidget *parent = nullptr);

  // Pictures of the data folder ("images/<name>"); null when missing.
  QPixmap Picture(const QString &name) const;

private:
  TAppPaths FPaths;
  std::unique_ptr<TAppParams> FParams;
  std::unique_ptr<TTranslation> FTranslation;
  std::unique_ptr<TGTLanguageList> FLanguages;
};
