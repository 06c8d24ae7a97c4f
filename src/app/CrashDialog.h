#pragma once
// The bug-report dialog: tells that an error occurred, shows the report on
// request, saves it, and opens a mail draft to the maker's support address
// with the report as text (a mail link cannot carry an attachment, so the
// report is saved first and the draft names the file).
//
// The caller decides what the answer means: go on, restart or close.

#include "platform/CrashReport.h"

#include <QDialog>

#include <functional>

class QPlainTextEdit;
class QPushButton;
class QLabel;

class TCrashDialog : public QDialog {
  Q_OBJECT
public:
  enum TChoice { ccContinue, ccRestart, ccClose };

  // texts: translated (TCrashTexts::Translated()); report: the complete
  // report; reportFolder: where "save" and "send" put the file.
  TCrashDialog(const TCrashTexts &texts, const QString &exceptMsg, const QString &report,
               const QString &reportFolder, const QString &supportAddress, QWidget *parent = nullptr);

  TChoice Choice() const { return FChoice; }
  // The file the report was saved in; empty until saved.
  QString SavedFile() const { return FSavedFile; }
  // Where the last run's report already lies (a report found at start).
  void SetSavedFile(const QString &file) { FSavedFile = file; }

  // Saves once; returns the file name (empty when it failed, with a message).
  QString SaveReport();
  // Saves, then opens the mail draft; false (with the fixed failure text)
  // when no mail program took it.
  bool SendReport();

  // How the mail link is opened; QDesktopServices::openUrl unless replaced
  // (tests).
  void SetUrlOpener(std::function<bool(const QUrl &)> opener) { FOpenUrl = std::move(opener); }

  QPushButton *SendButton() const { return FSend; }
  QPushButton *SaveButton() const { return FSave; }
  QPushButton *DetailsButton() const { return FDetails; }
  QPlainTextEdit *ReportView() const { return FReportView; }
  QLabel *StatusLbl() const { return FStatus; }

private:
  void Finish(TChoice choice);

  TCrashTexts FTexts;
  QString FExceptMsg;
  QString FReport;
  QString FReportFolder;
  QString FSupportAddress;
  QString FSavedFile;
  TChoice FChoice = ccContinue;
  std::function<bool(const QUrl &)> FOpenUrl;
  QPushButton *FSend;
  QPushButton *FSave;
  QPushButton *FDetails;
  QPlainTextEdit *FReportView;
  QLabel *FStatus;
};
