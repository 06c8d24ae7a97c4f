/*
 * Runs the update check without holding up the program: Run starts FCheck and shows a non-modal
 * busy dialog, and the check's Finished signal reaches Show, which closes the busy dialog and any
 * earlier message and opens a new box made by NewMessage. FMessage, FBusy and FQuestion are
 * guarded pointers to boxes that delete themselves on close, so each reads null once its box is
 * gone. The download page opens through FOpener only from the answer's button, and an http page
 * only after a Yes/No question that defaults to No.
 */
#include "app/main/WebUpdateCommand.h"

#include "platform/AppPaths.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>

TWebUpdateCommand::TWebUpdateCommand(QWidget *window, TSourceUrl source, TLanguage language, QObject *parent)
  : QObject(parent)
  , FWindow(window)
  , FSource(std::move(source))
  , FLanguage(std::move(language))
  , FOpener([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
  connect(&FCheck, &TUpdateCheck::Finished, this, &TWebUpdateCommand::Show);
}

void TWebUpdateCommand::Run()
{
  // A second Run while checking only swaps the shown message for this notice; the running check
  // and its busy dialog stay.
  if (FCheck.IsRunning()) {
    if (FMessage)
      FMessage->close();
    FMessage = NewMessage(QMessageBox::Information, tr("An update check is already running."));
    FMessage->addButton(QMessageBox::Ok);
    FMessage->open();
    return;
  }
  if (FMessage)
    FMessage->close();
  // A missing source or language function counts as an empty string.
  const QVersionNumber running = QVersionNumber::fromString(TAppPaths::programVersion());
  FCheck.Start(FSource ? FSource() : QString(), running, FLanguage ? FLanguage() : QString());
  if (!FCheck.IsRunning())
    return; // answered at once (no source, no web address)
  // A range of 0 to 0 makes the dialog a busy indicator without progress.
  FBusy = new QProgressDialog(tr("Asking the update source whether a newer version exists..."), tr("Cancel"), 0, 0, FWindow);
  FBusy->setObjectName(QStringLiteral("WebUpdateBusy"));
  FBusy->setWindowTitle(tr("WebUpdate"));
  FBusy->setAttribute(Qt::WA_DeleteOnClose);
  // Not modal: the program stays usable while a slow server is asked.
  FBusy->setWindowModality(Qt::NonModal);
  // FBusy is tested again because the guarded dialog may already be deleted.
  connect(FBusy, &QProgressDialog::canceled, this, [this] {
    FCheck.Cancel();
    if (FBusy)
      FBusy->close();
  });
  FBusy->show();
}

QMessageBox *TWebUpdateCommand::NewMessage(QMessageBox::Icon icon, const QString &text)
{
  // Parented to the main window and deleted when closed, which clears any QPointer holding it.
  auto *box = new QMessageBox(icon, tr("WebUpdate"), text, QMessageBox::NoButton, FWindow);
  box->setObjectName(QStringLiteral("WebUpdateMessage"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  // The texts hold what a server sent: never markup, never a link to follow.
  box->setTextFormat(Qt::PlainText);
  return box;
}

QString TWebUpdateCommand::TextFor(const TUpdateResult &result)
{
  // An outcome outside these cases yields an empty text.
  switch (result.Outcome) {
  case TUpdateOutcome::UpToDate:
    return tr("ZEMO VT %1 is up to date.").arg(result.Running.toString());
  case TUpdateOutcome::NewerAvailable:
    return tr("Version %1 is available; this is version %2.")
      .arg(result.Latest.toString(), result.Running.toString());
  case TUpdateOutcome::NotConfigured:
    return tr("No update source is configured. The address of the update description is the setting "
              "URL in the section [Update] of the settings file.");
  case TUpdateOutcome::NetworkError:
    return tr("The update source could not be reached:\n%1").arg(result.Detail);
  case TUpdateOutcome::NotWebAddress:
    return tr("The update source must be a web address (https://...), not:\n%1").arg(result.Detail);
  case TUpdateOutcome::TimedOut:
    // Detail holds the number of seconds as text here.
    return tr("The update source did not answer within %1 seconds.").arg(result.Detail);
  case TUpdateOutcome::BadManifest:
    return tr("The update source did not send a valid update description (%1).").arg(result.Detail);
  case TUpdateOutcome::BadChecksum:
    return tr("The update description has no valid SHA-256 checksum for the package, so the update is "
              "not offered.");
  }
  return QString();
}

void TWebUpdateCommand::Show(const TUpdateResult &result)
{
  if (FBusy)
    FBusy->close();
  if (FMessage)
    FMessage->close();
  // Only UpToDate and NewerAvailable count as success; every other outcome, NotConfigured
  // included, gets the warning icon.
  const bool newer = result.Outcome == TUpdateOutcome::NewerAvailable;
  const bool failed = result.Outcome != TUpdateOutcome::UpToDate && !newer;
  QString text = TextFor(result);
  // In the main text, which is plain: the box's informative text would take
  // markup and open the links in it.
  if (newer && !result.Notes.isEmpty())
    text += QStringLiteral("\n\n") + result.Notes;
  if (newer && result.Unencrypted)
    text += QStringLiteral("\n\n") + tr("The update description was fetched without encryption (http): its notes, "
                                        "download page and checksum may have been changed on the way.");
  QMessageBox *box = NewMessage(failed || (newer && result.Unencrypted) ? QMessageBox::Warning : QMessageBox::Information, text);
  // Only a newer version gets the detailed text, the open button and Close; every other answer
  // gets just OK.
  if (newer) {
    box->setDetailedText(tr("Download page: %1\nSHA-256 of the package: %2")
                           .arg(result.DownloadPage.toString(), result.Sha256));
    QPushButton *open = box->addButton(tr("Open download page"), QMessageBox::AcceptRole);
    open->setObjectName(QStringLiteral("OpenDownloadPage"));
    box->addButton(QMessageBox::Close);
    const QUrl page = result.DownloadPage;
    // The page is copied into the lambda, so a click still works after result is gone.
    connect(open, &QPushButton::clicked, this, [this, page] { OpenDownloadPage(page); });
  } else {
    box->addButton(QMessageBox::Ok);
  }
  FMessage = box;
  box->open();
  // Emitted after the box is opened, so a receiver already finds it through Message().
  emit Answered(result);
}

void TWebUpdateCommand::OpenDownloadPage(const QUrl &page)
{
  // The scheme is compared in lower case, so HTTPS passes too; without an opener nothing happens.
  if (page.scheme().toLower() == QLatin1String("https")) {
    if (FOpener)
      FOpener(page);
    return;
  }
  // Without encryption anybody on the way can hand out another package.
  auto *question = new QMessageBox(QMessageBox::Warning, tr("WebUpdate"),
                                   tr("The download page is not encrypted (http):\n%1\n\n"
                                      "A package fetched from it may have been changed on the way. Open it anyway?")
                                     .arg(page.toString()),
                                   QMessageBox::Yes | QMessageBox::No, FWindow);
  question->setObjectName(QStringLiteral("WebUpdateUnencryptedPage"));
  question->setTextFormat(Qt::PlainText);
  question->setDefaultButton(QMessageBox::No);
  question->setAttribute(Qt::WA_DeleteOnClose);
  connect(question, &QMessageBox::finished, this, [this, page, question] {
    // Only a click on Yes opens the page; No, Escape or closing the box leave it.
    if (question->clickedButton() == question->button(QMessageBox::Yes) && FOpener)
      FOpener(page);
  });
  FQuestion = question;
  question->open();
}
