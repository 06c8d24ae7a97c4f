/*
 * Builds the bug-report dialog: the error text beside a critical icon, a hidden read-only
 * monospace report view that the details button toggles, a status line and two button rows. Saving
 * writes the report once through TCrashReport and caches the file name. Sending saves first, so
 * the mail link can name the file, then hands the link to FOpenUrl. The three end buttons only
 * record a choice and accept. The caller reads Choice() after exec, and a dialog closed any other
 * way keeps ccContinue.
 */
#include "app/CrashDialog.h"

#include <QDesktopServices>
#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TCrashDialog::TCrashDialog(const TCrashTexts &texts, const QString &exceptMsg, const QString &report,
                           const QString &reportFolder, const QString &supportAddress, QWidget *parent)
  : QDialog(parent)
  , FTexts(texts)
  , FExceptMsg(exceptMsg)
  , FReport(report)
  , FReportFolder(reportFolder)
  , FSupportAddress(supportAddress)
  , FOpenUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
  setObjectName(QStringLiteral("CrashDialog"));
  setWindowTitle(texts.Title);

  auto *icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
  auto *message = new QLabel(texts.ErrorOccurred + QStringLiteral("\n\n") + exceptMsg, this);
  message->setObjectName(QStringLiteral("MessageLbl"));
  message->setWordWrap(true);
  message->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto *top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  top->addWidget(message, 1);

  FReportView = new QPlainTextEdit(report, this);
  FReportView->setObjectName(QStringLiteral("ReportView"));
  FReportView->setReadOnly(true);
  FReportView->setLineWrapMode(QPlainTextEdit::NoWrap);
  FReportView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  FReportView->setMinimumSize(560, 260);
  FReportView->hide();

  FStatus = new QLabel(this);
  FStatus->setObjectName(QStringLiteral("StatusLbl"));
  FStatus->setWordWrap(true);

  FSend = new QPushButton(texts.SendButton, this);
  FSave = new QPushButton(texts.SaveButton, this);
  FDetails = new QPushButton(texts.ShowButton, this);
  FDetails->setCheckable(true);
  auto *goOn = new QPushButton(texts.ContinueButton, this);
  auto *restart = new QPushButton(texts.RestartButton, this);
  auto *close = new QPushButton(texts.CloseButton, this);
  // Continue is the default button, so pressing Enter continues.
  goOn->setDefault(true);

  auto *reportButtons = new QHBoxLayout;
  reportButtons->addWidget(FSend);
  reportButtons->addWidget(FSave);
  reportButtons->addWidget(FDetails);
  reportButtons->addStretch();
  auto *endButtons = new QHBoxLayout;
  endButtons->addStretch();
  endButtons->addWidget(goOn);
  endButtons->addWidget(restart);
  endButtons->addWidget(close);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(FReportView, 1);
  layout->addWidget(FStatus);
  layout->addLayout(reportButtons);
  layout->addLayout(endButtons);
  // With a fixed size constraint, the dialog resizes itself to fit whenever the report view is
  // shown or hidden.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(FSend, &QPushButton::clicked, this, [this] { SendReport(); });
  connect(FSave, &QPushButton::clicked, this, [this] { SaveReport(); });
  // The checkable button's toggled state drives the report view's visibility directly, with no
  // handler in between.
  connect(FDetails, &QPushButton::toggled, FReportView, &QWidget::setVisible);
  connect(goOn, &QPushButton::clicked, this, [this] { Finish(ccContinue); });
  connect(restart, &QPushButton::clicked, this, [this] { Finish(ccRestart); });
  connect(close, &QPushButton::clicked, this, [this] { Finish(ccClose); });
}

QString TCrashDialog::SaveReport()
{
  // Once a file exists, whether saved here or given through SetSavedFile, it is returned without
  // writing again. A failed save leaves the name empty, so the next call tries again.
  if (!FSavedFile.isEmpty())
    return FSavedFile;
  QString error;
  FSavedFile = TCrashReport::WriteReportFile(FReportFolder, FReport, &error);
  // The status line shows either the writer's error text or the saved path with native separators.
  FStatus->setText(FSavedFile.isEmpty() ? error : QDir::toNativeSeparators(FSavedFile));
  return FSavedFile;
}

bool TCrashDialog::SendReport()
{
  const QString file = SaveReport();
  // The link is built even when saving failed, in which case the file name passed is empty.
  const QUrl url = TCrashReport::MailUrl(FSupportAddress, FTexts, FExceptMsg, FReport, file);
  const bool sent = FOpenUrl && FOpenUrl(url);
  if (!sent)
    FStatus->setText(FTexts.SendFailed + (file.isEmpty() ? QString() : QStringLiteral("\n") + QDir::toNativeSeparators(file)));
  return sent;
}

void TCrashDialog::Finish(TChoice choice)
{
  FChoice = choice;
  accept();
}
