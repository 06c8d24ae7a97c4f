/*
 * Runs a modem call from a small dialog. Prepare loads the remembered numbers from the parameters
 * into an editable combo box. Dial starts a dial job on the engine and keeps it in FJob; the job's
 * Finished signal clears FJob and enables Dial again. While FJob is set, a second Dial does
 * nothing. The engine's modem signals fill the status line and hide the dialog once the modem is
 * connected or gone. A number is stored with Remember only after a job that succeeded.
 */
#include "app/comm/DialDialog.h"

#include "comm/Communication.h"
#include "comm/DialNumbers.h"
#include "comm/jobs/ModemJobs.h"
#include "platform/AppParams.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDialDialog::TDialDialog(TCommunication &engine, TAppParams &params, QWidget *parent)
  : TGTDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
  , FEngine(engine)
  , FParams(params)
  , FNumber(new QComboBox(this))
  , FOptions(new QPushButton(QStringLiteral(QT_TR_NOOP("Options: ")), this))
  , FDial(new QPushButton(QStringLiteral(QT_TR_NOOP("&Dial")), this))
  , FCancel(new QPushButton(QStringLiteral(QT_TR_NOOP("Cancel")), this))
  , FNumberLabel(new QLabel(QStringLiteral(QT_TR_NOOP("Number to dial: ")), this))
  , FStatus(new QLabel(this))
{
  setObjectName(QStringLiteral("DialDialog"));
  setWindowTitle(QStringLiteral(QT_TR_NOOP("Dial with connected modem")));
  FNumber->setObjectName(QStringLiteral("DialNumber"));
  FNumber->setEditable(true);
  // Typing a number and pressing Enter does not add it to the list. The list comes only from
  // TDialNumbers in Prepare, and it gains a number only through Remember.
  FNumber->setInsertPolicy(QComboBox::NoInsert);
  FNumber->setMinimumWidth(220);
  NeverTranslate(FNumber, true);
  NeverTranslate(FStatus);
  FNumberLabel->setBuddy(FNumber);
  FDial->setDefault(true);
  FStatus->setObjectName(QStringLiteral("DialStatus"));
  FStatus->setFrameShape(QFrame::StyledPanel);
  FStatus->setFrameShadow(QFrame::Sunken);
  FStatus->setMinimumHeight(FStatus->fontMetrics().height() + 6);
  // Numbers show in upper case, as the modem takes its dial letters.
  connect(FNumber->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
    if (text != text.toUpper()) {
      // setText moves the cursor to the end, so the position is saved and restored. Without this,
      // a letter typed in the middle of a number would jump the cursor to its end.
      const int pos = FNumber->lineEdit()->cursorPosition();
      FNumber->lineEdit()->setText(text.toUpper());
      FNumber->lineEdit()->setCursorPosition(pos);
    }
  });

  auto *row = new QHBoxLayout;
  row->addWidget(FNumberLabel);
  row->addWidget(FNumber, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(FOptions);
  buttons->addStretch(1);
  buttons->addWidget(FDial);
  buttons->addWidget(FCancel);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addLayout(buttons);
  layout->addWidget(FStatus);

  connect(FDial, &QPushButton::clicked, this, &TDialDialog::Dial);
  connect(FCancel, &QPushButton::clicked, this, &TDialDialog::CancelCall);
  connect(FOptions, &QPushButton::clicked, this, &TDialDialog::OptionsRequested);
  connect(&FEngine, &TCommunication::ModemStatusChanged, this, &TDialDialog::SetStatus);
  // The failure code is ignored; only the trimmed text reaches the status line.
  connect(&FEngine, &TCommunication::ModemFailed, this, [this](int, const QString &text) { SetStatus(text.trimmed()); });
  connect(&FEngine, &TCommunication::ModemChanged, this, [this] {
    // The call is up (or the modem gone): nothing left to do here.
    if (FEngine.ModemConnected() || !FEngine.ModemPresent())
      hide();
  });
  TranslateForm();
}

void TDialDialog::Prepare()
{
  const TDialNumbers numbers = TDialNumbers::Load(FParams);
  FNumber->clear();
  FNumber->addItems(numbers.Numbers);
  SetNumber(numbers.Current);
  SetStatus(QString());
  FDial->setEnabled(true);
}

// A blank entry gives an empty string, which Dial refuses. For example, " 0815w12 " becomes
// "0815W12".
QString TDialDialog::Number() const { return FNumber->currentText().trimmed().toUpper(); }

void TDialDialog::SetNumber(const QString &number)
{
  // An exact match with a listed number selects that item; any other text is put in the edit
  // field, upper-cased like typed input.
  const int index = FNumber->findText(number.toUpper());
  if (index >= 0)
    FNumber->setCurrentIndex(index);
  else
    FNumber->setEditText(number.toUpper());
}

QString TDialDialog::StatusText() const { return FStatus->text(); }

QStringList TDialDialog::ListedNumbers() const
{
  QStringList numbers;
  for (int i = 0; i < FNumber->count(); ++i)
    numbers << FNumber->itemText(i);
  return numbers;
}

void TDialDialog::Dial()
{
  const QString number = Number();
  // FJob is a QPointer, so it also reads as null once the job object is destroyed, not only after
  // Finished has cleared it.
  if (number.isEmpty() || FJob)
    return;
  SetStatus(tr("Dialing ") + number);
  FDial->setEnabled(false);
  FJob = FEngine.Dial(number);
  // The number is captured by value, so Remember stores the number that was dialled even if the
  // field has been edited since.
  connect(FJob, &TLinkJob::Finished, this, [this, number](bool ok, const QString &) {
    FJob = nullptr;
    FDial->setEnabled(true);
    // Only a number that reached the controller is offered again; one the
    // modem or the tool refused would only be refused again.
    if (ok) {
      TDialNumbers::Remember(FParams, number);
      hide();
    }
  });
}

void TDialDialog::CancelCall()
{
  // With no job, or a job that is not a TDialJob, the cast gives null and the dialog only hides.
  if (auto *job = qobject_cast<TDialJob *>(FJob.data()))
    job->Cancel();
  hide();
}

void TDialDialog::SetStatus(const QString &text) { FStatus->setText(text); }
