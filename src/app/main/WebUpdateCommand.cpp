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
  if (FCheck.IsRunning())
    return;
  if (FMessage)
    FMessage->close();
  const QVersionNumber running = QVersionNumber::fromString(TAppPaths::programVersion());
  FCheck.Start(FSource ? FSource() : QString(), running, FLanguage ? FLanguage() : QString());
}

QString TWebUpdateCommand::TextFor(const TUpdateResult &result)
{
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
  const bool newer = result.Outcome == TUpdateOutcome::NewerAvailable;
  const bool failed = result.Outcome != TUpdateOutcome::UpToDate && !newer;
  auto *box = new QMessageBox(failed ? QMessageBox::Warning : QMessageBox::Information, tr("WebUpdate"),
                              TextFor(result), QMessageBox::NoButton, FWindow);
  box->setObjectName(QStringLiteral("WebUpdateMessage"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  if (newer) {
    box->setInformativeText(result.Notes);
    box->setDetailedText(tr("Download page: %1\nSHA-256 of the package: %2")
                           .arg(result.DownloadPage.toString(), result.Sha256));
    QPushButton *open = box->addButton(tr("Open download page"), QMessageBox::AcceptRole);
    open->setObjectName(QStringLiteral("OpenDownloadPage"));
    box->addButton(QMessageBox::Close);
    const QUrl page = result.DownloadPage;
    connect(open, &QPushButton::clicked, this, [this, page] {
      if (FOpener)
        FOpener(page);
    });
  } else {
    box->addButton(QMessageBox::Ok);
  }
  FMessage = box;
  box->open();
  emit Answered(result);
}
