/*
 * The communication window: a terminal fed from the engine, and a hidden service panel with manual
 * read/write requests, a debug log and counters. The engine's signals drive the terminal, caption,
 * checkbox and counters. The panel's buttons turn the address and values fields into engine calls
 * and note each request in the result box. Hiding the window leaves terminal mode, and closing
 * only hides it.
 */
#include "CommWindow.h"

#include "CalcField.h"
#include "TerminalWidget.h"
#include "comm/Communication.h"
#include "comm/LinkText.h"
#include "model/ParamTypes.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Depends on the enum order: every state from csFirmware through csSpecialAction, plus csShutdown.
bool Exclusive(TCommunicationState s) { return (s >= csFirmware && s <= csSpecialAction) || s == csShutdown; }
} // namespace

TCommWindow::TCommWindow(TCommunication &engine, QWidget *parent) : QWidget(parent, Qt::Tool), FEngine(engine)
{
  setWindowFlag(Qt::WindowStaysOnTopHint);
  FTerminal = new TTerminalWidget;
  // 25 rows, no scrollback and no cursor. Delete sends the single byte 0x7F.
  FTerminal->setTerminalSize(25, 90);
  FTerminal->setScrollbackLines(0);
  FTerminal->setCursorShown(false);
  FTerminal->setColors(Qt::lightGray, Qt::black);
  FTerminal->setHighCharactersShown(true);
  FTerminal->setKeyMapping(Qt::Key_Delete, Qt::NoModifier, QByteArray(1, 0x7F));

  FDebug = new QPlainTextEdit;
  FDebug->setReadOnly(true);
  FDebug->setLineWrapMode(QPlainTextEdit::NoWrap);
  FDebug->setFont(QFont(QStringLiteral("Courier New")));
  FDebugPanel = new QTabWidget;
  FDebugPanel->addTab(MakeServicePage(), tr("Test && Preferences"));
  FDebugPanel->addTab(FDebug, tr("Debug Log"));
  FDebugPanel->hide();

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The window has a fixed border and takes the size of what it shows: the
  // service panel makes it taller, never the terminal shorter than its 25 rows.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  FTerminal->setMinimumSize(FTerminal->sizeHint());
  layout->addWidget(FDebugPanel);
  layout->addWidget(FTerminal, 1);

  connect(FTerminal, &TTerminalWidget::sendBytes, this, [this](const QByteArray &bytes) {
    // Keys typed while the terminal is not active are dropped.
    if (FEngine.TerminalActive())
      FEngine.WriteToPort(bytes);
  });
  connect(&engine, &TCommunication::TerminalBytes, this, &TCommWindow::OnTerminalBytes);
  connect(&engine, &TCommunication::TerminalCleared, FTerminal, &TTerminalWidget::clear);
  connect(&engine, &TCommunication::TerminalText, FTerminal, &TTerminalWidget::writeText);
  connect(&engine, &TCommunication::StateChanged, this, &TCommWindow::UpdateCaption);
  // The checkbox follows the engine on every state change. SetWorkOfflineChecked blocks its
  // signals, so showing the state emits nothing back.
  connect(&engine, &TCommunication::StateChanged, this, [this] { SetWorkOfflineChecked(FEngine.WorkOffline()); });
  connect(&engine, &TCommunication::CountersChanged, this, &TCommWindow::UpdateCounters);
  connect(&engine, &TCommunication::ReadAnswered, this, &TCommWindow::UpdateCounters);
  connect(&engine, &TCommunication::WriteAcknowledged, this, &TCommWindow::UpdateCounters);
  connect(&engine, &TCommunication::DebugLine, this, [this](const QString &line) {
    if (FLogging)
      AddDebugLine(line);
  });
  connect(&engine, &TCommunication::BytesSent, this, &TCommWindow::OnBytesSent);
  UpdateCaption();
  UpdateCounters();
}

QWidget *TCommWindow::MakeServicePage()
{
  auto *page = new QWidget;
  FIdx = new QLineEdit(QStringLiteral("49152"));
  FValues = new QLineEdit(QStringLiteral("1"));
  // Only digits and commas can be typed, which matches the comma-separated values Write sends.
  FValues->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), FValues));
  FKinds = new QComboBox;
  QStringList kinds;
  // Kind names drop their first two characters and are sorted. ChooseKind matches on the same
  // shortened form, so both must stay alike.
  for (int k = 0; k < ParamTypeCount; ++k)
    kinds << ParamTypeName(TParamTypes(k)).mid(2);
  kinds.sort();
  FKinds->addItems(kinds);
  FKinds->setCurrentIndex(-1);
  FSegment = new QSpinBox;
  FSegment->setRange(0, 255);
  FOffset = new QSpinBox;
  FOffset->setRange(0, 255);
  FBaud = new QComboBox;
  for (int rate : {19200, 9600, 38400, 57600, 56000, 115200, 128000, 256000})
    FBaud->addItem(QString::number(rate));
  // No rate is preselected, so choosing any rate, even the first, sends it to the engine.
  FBaud->setCurrentIndex(-1);
  FResult = new QPlainTextEdit;
  FResult->setReadOnly(true);
  FResult->setFont(QFont(QStringLiteral("Courier New")));
  FCounters = new QLabel;
  FOffline = new QCheckBox(tr("Work off&line"));
  FOffline->setObjectName(QStringLiteral("OnlineCkb"));
  FOffline->setChecked(FEngine.WorkOffline());
  connect(FOffline, &QCheckBox::clicked, this, &TCommWindow::WorkOfflineRequested);
  FCalc = new TCalcField;
  FCalc->setObjectName(QStringLiteral("Calc"));

  auto *form = new QFormLayout;
  form->addRow(FOffline);
  form->addRow(tr("Baud"), FBaud);
  form->addRow(tr("Calc"), FCalc);
  form->addRow(tr("Idx"), FIdx);
  form->addRow(tr("Value(s) -> ',' when sending\r\nCount when reading"), FValues);
  form->addRow(tr("or Idx "), FKinds);
  form->addRow(tr("Segment"), FSegment);
  form->addRow(tr("Offset"), FOffset);
  auto *buttons = new QHBoxLayout;
  // Captions are marked with QT_TR_NOOP here and translated by tr when the button is made.
  const std::pair<const char *, void (TCommWindow::*)()> actions[] = {
    {QT_TR_NOOP("Write"), &TCommWindow::Write}, {QT_TR_NOOP("Read"), &TCommWindow::Read},
    {QT_TR_NOOP("Read D"), &TCommWindow::ReadData}, {QT_TR_NOOP("Read E"), &TCommWindow::ReadEnhanced}};
  for (const auto &[caption, slot] : actions) {
    auto *b = new QPushButton(tr(caption));
    connect(b, &QPushButton::clicked, this, slot);
    buttons->addWidget(b);
  }
  auto *active = new QPushButton(tr("Terminal active"));
  connect(active, &QPushButton::clicked, this, [this] { FEngine.ActivateTerminal(); });
  buttons->addWidget(active);
  auto *grid = new QGridLayout(page);
  grid->addLayout(form, 0, 0);
  grid->addWidget(FResult, 0, 1, 2, 1);
  grid->addLayout(buttons, 1, 0);
  grid->addWidget(FCounters, 2, 0, 1, 2);

  connect(FKinds, &QComboBox::textActivated, this, &TCommWindow::ChooseKind);
  connect(FBaud, &QComboBox::textActivated, this, [this](const QString &text) {
    bool ok = false;
    const int rate = text.toInt(&ok);
    // A text that is not a number falls back to the baud rate in the engine's settings.
    FEngine.SetBaud(ok ? rate : FEngine.Settings().Baud);
  });
  // A double click switches the address between decimal and hexadecimal.
  FIdx->installEventFilter(this);
  connect(FIdx, &QLineEdit::returnPressed, this, &TCommWindow::Read);
  return page;
}

bool TCommWindow::WorkOfflineChecked() const { return FOffline->isChecked(); }

void TCommWindow::SetWorkOfflineChecked(bool on)
{
  const QSignalBlocker block(FOffline);
  FOffline->setChecked(on);
}

bool TCommWindow::DebugShown() const { return FDebugPanel->isVisible(); }
void TCommWindow::SetDebugShown(bool shown) { FDebugPanel->setVisible(shown); }

void TCommWindow::SetDebugLogging(bool on)
{
  FLogging = on;
  FEngine.SetDebugLogging(on);
}

void TCommWindow::AddDebugLine(const QString &text)
{
  // With logging off, a line goes only to the log file, and only when that option is on.
  if (!FLogging) {
    if (FToLogFile)
      FEngine.FileLog(QString(), text);
    return;
  }
  if (FDebugLines >= DebugLineLimit) {
    // A box this long helps nobody and costs every append: start over.
    FDebug->clear();
    FDebug->appendPlainText(QStringLiteral("CLEAR 6000"));
    // The marker line is the first line of the new box, so counting starts at 1.
    FDebugLines = 1;
  }
  FDebug->appendPlainText(text);
  ++FDebugLines;
}

QString TCommWindow::DebugText() const { return FDebug->toPlainText(); }
QString TCommWindow::ResultText() const { return FResult->toPlainText(); }
QString TCommWindow::CountersText() const { return FCounters->text(); }

void TCommWindow::SetIdx(int address)
{
  // Shows the address in the current base. For example, 49152 appears as "0xc000" in hexadecimal
  // mode.
  FIdx->setText(FIdxHex ? QStringLiteral("0x%1").arg(address, 0, 16) : QString::number(address));
}

int TCommWindow::Idx() const
{
  const QString text = FIdx->text().trimmed();
  bool ok = false;
  // A "0x" prefix, in either case, reads the rest as hexadecimal. So "0xC000" gives 49152, and any
  // text that does not parse gives address 0.
  const int v = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toInt(&ok, 16) : text.toInt(&ok);
  return ok ? v : 0;
}

void TCommWindow::SetValuesText(const QString &text) { FValues->setText(text); }

void TCommWindow::ChooseKind(const QString &name)
{
  // Uses address 0 of the matching kind. A name matching no kind leaves the field unchanged.
  for (int k = 0; k < ParamTypeCount; ++k)
    if (ParamTypeName(TParamTypes(k)).mid(2) == name)
      SetIdx(ParamAddress(TParamTypes(k), 0));
}

void TCommWindow::Write()
{
  FResult->clear();
  QList<int> values;
  // Empty or non-numeric parts count as 0, so "1,,3" sends 1, 0, 3.
  for (const QString &part : FValues->text().split(QLatin1Char(',')))
    values << part.trimmed().toInt();
  const int idx = Idx();
  FEngine.WriteIdx(idx, values);
  FResult->appendPlainText(QStringLiteral("<-- write %1 (%2): %3")
                               .arg(ParamAddressText(idx)).arg(idx, 4).arg(FValues->text()));
}

void TCommWindow::Read()
{
  FResult->clear();
  bool ok = false;
  // Any text that is not a single number, e.g. "1,2", reads one value.
  int count = FValues->text().toInt(&ok);
  if (!ok)
    count = 1;
  const int idx = Idx();
  FEngine.ReadIdx(idx, count);
  FResult->appendPlainText(QStringLiteral("<-- read  %1 (%2): %3 values").arg(ParamAddressText(idx)).arg(idx, 4).arg(count, 2));
}

void TCommWindow::ReadData()
{
  FResult->clear();
  bool ok = false;
  int count = FValues->text().toInt(&ok);
  if (!ok)
    count = 1;
  const int idx = Idx();
  FEngine.ReadDataIdx(std::uint8_t(FSegment->value()), idx, count);
  // Segment and address are shown in hexadecimal, the address padded to 4 places.
  FResult->appendPlainText(QStringLiteral("<-- read  PLC buffer (%1%2): %3 values")
                               .arg(FSegment->value(), 1, 16).arg(idx, 4, 16).arg(count, 2));
}

void TCommWindow::ReadEnhanced()
{
  FResult->clear();
  const int idx = Idx();
  FEngine.ReadEnhancedIdx(std::uint8_t(FSegment->value()), std::uint8_t(FOffset->value()), idx);
  FResult->appendPlainText(QStringLiteral("<-- read  PLC vars ADDR %1, %2, %3")
                               .arg(FSegment->value(), 1, 16).arg(FOffset->value(), 1, 16).arg(idx, 3));
}

void TCommWindow::OnTerminalBytes(const QByteArray &bytes)
{
  // In the exclusive states the bytes reach the terminal unchanged; otherwise they pass through
  // TerminalTokens first.
  FTerminal->feed(Exclusive(FEngine.State()) ? bytes : TerminalTokens(bytes));
}

void TCommWindow::OnBytesSent(const QByteArray &bytes)
{
  if (!FLogging)
    return;
  // The sent frame is logged, followed by the decoded request when there is one.
  AddDebugLine(SentFrameLine(bytes));
  const QString decoded = DecodedRequestLine(bytes);
  if (!decoded.isEmpty())
    AddDebugLine(decoded);
}

void TCommWindow::UpdateCaption() { setWindowTitle(FEngine.Caption()); }

void TCommWindow::UpdateCounters()
{
  const int trip = FEngine.LastRoundTripMs();
  // A negative round trip means no answer has arrived yet.
  FCounters->setText(FEngine.ComErrorsText() + QStringLiteral("NoParams=%1, Repeats=%2; ")
                         .arg(FEngine.NoParameterErrors()).arg(FEngine.Repeats())
                     + (trip < 0 ? tr("no answer yet") : tr("last answer after %1 ms").arg(trip)));
}

void TCommWindow::showEvent(QShowEvent *event)
{
  QWidget::showEvent(event);
  FTerminal->setFocus();
}

void TCommWindow::hideEvent(QHideEvent *event)
{
  QWidget::hideEvent(event);
  // Nobody sees the menu any more: leave it, so the link talks framed again.
  if (FEngine.State() == csTerminal)
    FEngine.LogoutImmediately();
}

void TCommWindow::closeEvent(QCloseEvent *event)
{
  // Closing only hides the window, so the object, its log and its settings stay for the next
  // showing.
  event->ignore();
  hide();
}

void TCommWindow::changeEvent(QEvent *event)
{
  QWidget::changeEvent(event);
  // The engine is told of the language change after the widget has handled it.
  if (event->type() == QEvent::LanguageChange)
    FEngine.LanguageChanged();
}

bool TCommWindow::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == FIdx && event->type() == QEvent::MouseButtonDblClick) {
    const int idx = Idx();
    // The address is read in the old base before the base is switched, then written back in the
    // new one.
    FIdxHex = !FIdxHex;
    SetIdx(idx);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TCommWindow::contextMenuEvent(QContextMenuEvent *event)
{
  auto *menuPtr = new QMenu(this);
  // The menu is created on the heap and deletes itself on close, because popup returns at once and
  // does not wait for a choice.
  menuPtr->setAttribute(Qt::WA_DeleteOnClose);
  QMenu &menu = *menuPtr;
  QAction *debug = menu.addAction(tr("Show debug mode"));
  debug->setCheckable(true);
  debug->setChecked(DebugShown());
  connect(debug, &QAction::toggled, this, &TCommWindow::SetDebugShown);
  QAction *log = menu.addAction(tr("Log debug messages"));
  log->setToolTip(tr("Make debug window working"));
  log->setCheckable(true);
  log->setChecked(FLogging);
  connect(log, &QAction::toggled, this, &TCommWindow::SetDebugLogging);
  QAction *file = menu.addAction(tr("Write to logfile"));
  file->setCheckable(true);
  file->setChecked(FToLogFile);
  connect(file, &QAction::toggled, this, [this](bool on) { FToLogFile = on; });
  QAction *transparent = menu.addAction(tr("SemiTransparent"));
  transparent->setToolTip(tr("Makes window semi transparent"));
  transparent->setCheckable(true);
  transparent->setChecked(windowOpacity() < 1.0);
  // The semi-transparent opacity is 150/255, about 0.59; the menu shows the option as checked
  // whenever opacity is below 1.
  connect(transparent, &QAction::toggled, this, [this](bool on) { setWindowOpacity(on ? 150.0 / 255.0 : 1.0); });
  menu.popup(event->globalPos());
}
