#pragma once
// Catches what nobody else catches and leaves a bug report behind.
//
// Three ways a run can end badly, three hooks:
//  - an exception nobody caught: std::set_terminate;
//  - qFatal: a Qt message handler (other messages go to the previous one);
//  - a crash (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT): signal handlers,
//    on Unix only.
// Each writes the report to the pending report file in the report folder and
// lets the process end; the next start finds the file (TakePendingReport)
// and shows the bug-report dialog, because a crashed process must not try
// to open windows.
//
// Limits of the signal path: it may only use async-signal-safe calls. It
// writes the report with open(2)/write(2) from buffers rendered beforehand
// (texts, version, device report: RefreshSnapshot), formats the time by
// arithmetic, and writes the stack with backtrace_symbols_fd, which needs
// no heap; backtrace() itself is called once at installation so that its
// library is loaded before any crash. The device report in a crash report
// is the one of the last refresh. A stack overflow is reported on an
// alternate signal stack; a heap corrupted beyond use may still keep the
// report from being complete. On platforms without these calls the signal
// path is not installed and reports say the stack is unavailable.
//
// The handlers are process-wide by nature, so their state is too; it is set
// up by Install and torn down by Uninstall (tests do both).

#include "platform/CrashReport.h"

#include <QString>

#include <functional>

class TCrashHandler {
public:
  using TDeviceReportProvider = std::function<QString()>;

  struct TConfig {
    QString ReportFolder;     // the user's data folder
    QString Version;          // "0.1.0.0"
    int Revision = 0;
    TCrashTexts Texts = TCrashTexts::Untranslated();
    bool InstallSignalHandlers = true;
  };

  static void Install(const TConfig &config);
  static void Uninstall();
  static bool IsInstalled();

  // At each language change.
  static void SetTexts(const TCrashTexts &texts);
  // The main window's device report; asked when a report is composed and by
  // RefreshSnapshot.
  static void SetDeviceReportProvider(TDeviceReportProvider provider);
  // Renders the texts and the current device report for the signal path;
  // the main window calls it whenever its device report changes.
  static void RefreshSnapshot();

  // The complete report for a failure seen in normal code (a caught
  // exception, "Send Bug Report", terminate, qFatal).
  static QString ComposeReport(const QString &exceptionClass, const QString &message, int skipFrames = 0);

  // What terminate and qFatal do: write the pending report file. Public so
  // that the application's last-chance exception catcher and the tests can
  // use it without ending the process.
  static bool WritePendingReport(const QString &report);

  // "crash-report-pending.txt" in the report folder.
  static QString PendingReportFile(const QString &folder);
  // When the last run left a report: its text and the name it was moved to
  // (a dated file beside it, so the next start does not show it again).
  static bool TakePendingReport(const QString &folder, QString &report, QString &keptAs);

  // For the signal path's tests: the report the signal handler would write
  // for sig, written by the same code into fd.
  static void WriteSignalReport(int fd, int sig);
};
