#pragma once
// The Tools menu's "WebUpdate": asks the update source whether a newer
// version exists and tells the user, in a message that does not hold up the
// program. For a newer version it shows the release notes and offers to open
// the download page in the browser; nothing is downloaded or run here.
//
// The manifest is somebody else's text: its notes are shown as plain text (a
// link in them is never something to click), and a download page without
// encryption is opened only when the user says so.

#include "platform/UpdateCheck.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>

#include <functional>

class QWidget;

class TWebUpdateCommand : public QObject {
  Q_OBJECT
public:
  using TUrlOpener = std::function<bool(const QUrl &url)>;
  using TSourceUrl = std::function<QString()>;
  using TLanguage = std::function<QString()>;

  // The source and the language are asked at each run: both are settings.
  TWebUpdateCommand(QWidget *window, TSourceUrl source, TLanguage language, QObject *parent = nullptr);

  // Starts a check; while one is under way it says so instead.
  void Run();
  bool IsRunning() const { return FCheck.IsRunning(); }

  // The message shown for the last answer (null before one, or once closed).
  QMessageBox *Message() const { return FMessage; }
  // The busy indicator while a check runs (null otherwise).
  QProgressDialog *Busy() const { return FBusy; }
  // The question before an unencrypted download page is opened (null when none is asked).
  QMessageBox *Question() const { return FQuestion; }
  TUpdateCheck &Check() { return FCheck; }
  // How the download page is opened (tests: recorded instead).
  void SetUrlOpener(TUrlOpener opener) { FOpener = std::move(opener); }

  // The message's text for an answer, in the current language.
  static QString TextFor(const TUpdateResult &result);

signals:
  // The answer arrived and its message is shown.
  void Answered(const TUpdateResult &result);

private:
  void Show(const TUpdateResult &result);
  void OpenDownloadPage(const QUrl &page);
  QMessageBox *NewMessage(QMessageBox::Icon icon, const QString &text);

  QWidget *FWindow;
  TSourceUrl FSource;
  TLanguage FLanguage;
  TUpdateCheck FCheck;
  TUrlOpener FOpener;
  QPointer<QMessageBox> FMessage;
  QPointer<QMessageBox> FQuestion;
  QPointer<QProgressDialog> FBusy;
};
