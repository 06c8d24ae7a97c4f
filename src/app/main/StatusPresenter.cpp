/*
 * Turns the communication engine's signals into status-bar texts and icons, the indicator button
 * and the EEPROM reminder label. LinkStateChanged is the central path: it sets port panel 9 and
 * the connection icons, styles the indicator, then passes a state text to ShowDeviceState.
 * ShowDeviceState fills panels 1, 2 and 4 to 8 from the controller info, or clears them on "---",
 * and rebuilds FDeviceReport for the crash handler's callback. Panel 0 is shared by modem
 * messages, focus hints and, while F9's one-second timer runs, the link's error counters.
 */
#include "app/main/StatusPresenter.h"

#include "app/main/StatusBar.h"
#include "comm/Communication.h"
#include "model/DateValue.h"
#include "model/VerifiedValue.h"
#include "platform/CrashHandler.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QShortcut>
#include <QToolButton>

namespace {

// The short date of the user's locale; the plain C locale (no language
// set) writes month names, which do not fit the status bar's panels.
QString ShortDate(double value)
{
  const QDate date = DateValueToDateTime(value).date();
  if (QLocale().language() == QLocale::C)
    return date.toString(QStringLiteral("dd.MM.yy"));
  return QLocale().toString(date, QLocale::ShortFormat);
}

QString LongDateTime(double value)
{
  return QLocale().toString(DateValueToDateTime(value), QLocale::ShortFormat);
}

// What the device panels show as the state; "---" clears them.
QString StateText(TCommunicationState state, bool seriesKnown)
{
  switch (state) {
  case csConnected:
  case csCommunication:
  case csSpecialAction:
    // Without a known series the panels show "--" instead of "Connected". Any state not listed
    // gives "---", which ShowDeviceState takes as clearing.
    return seriesKnown ? TStatusPresenter::tr("Connected") : QStringLiteral("--");
  case csTerminal: return TStatusPresenter::tr("Terminal");
  case csFirmware: return TStatusPresenter::tr("Firmware");
  case csBinaryTransmit: return TStatusPresenter::tr("Binary");
  case csPeriodical: return TStatusPresenter::tr("Scope");
  case csNewDevice: return TStatusPresenter::tr("Connected");
  default: return QStringLiteral("---");
  }
}

} // namespace

// Observes the unsaved mark and has the presenter show or hide the reminder on each change;
// connection changes are ignored.
class TStatusPresenter::TEEPROMWatch : public IObserver {
public:
  TEEPROMWatch(TStatusPresenter &presenter, TUnsavedMark &mark)
    : FPresenter(presenter)
    , FMark(mark)
  {
    FMark.Attach(this);
  }
  bool Unsaved() const { return FMark.Unsaved(); }
  void SetSubject(TConnection *, bool) override {}
  void SubjectChanged(const TSubjectChange &) override { FPresenter.ShowEEPROMReminder(); }

private:
  TStatusPresenter &FPresenter;
  TUnsavedMark &FMark;
};

TStatusPresenter::TStatusPresenter(TCommunication &engine, TqxStatusBar &bar, QToolButton *indicator, QObject *parent)
  : QObject(parent)
  , FEngine(engine)
  , FBar(bar)
  , FIndicator(indicator)
{
  connect(&FEngine, &TCommunication::StateChanged, this, &TStatusPresenter::LinkStateChanged);
  connect(FEngine.ZEMOInfo(), &TZEMOInfo::OnChange, this, &TStatusPresenter::InfoChanged);
  // Counter changes rewrite panel 0 only while statistics are on; otherwise the hint there stays.
  connect(&FEngine, &TCommunication::CountersChanged, this, [this] {
    if (FStatistics.isActive())
      ShowStatistics();
  });
  // What the modem does and why a call failed show in the hint panel.
  connect(&FEngine, &TCommunication::ModemStatusChanged, this, [this](const QString &text) { FBar.SetPanelText(0, text); });
  connect(&FEngine, &TCommunication::ModemFailed, this,
          [this](int, const QString &text) { FBar.SetPanelText(0, text.trimmed()); });
  connect(&FEngine, &TCommunication::ModemChanged, this, &TStatusPresenter::Refresh);
  FStatistics.setInterval(1000);
  connect(&FStatistics, &QTimer::timeout, this, &TStatusPresenter::ShowStatistics);
  // Owned by the bar; as an application shortcut, F9 works from any window of the program.
  auto *f9 = new QShortcut(QKeySequence(Qt::Key_F9), &FBar);
  f9->setContext(Qt::ApplicationShortcut);
  connect(f9, &QShortcut::activated, this, [this] {
    if (FStatistics.isActive())
      FStatistics.stop();
    else
      FStatistics.start();
    // Panel 0 is cleared on either switch, so the other mode's text is gone until the next tick or
    // focus change.
    FBar.SetPanelText(0, QString());
  });
  TCrashHandler::SetDeviceReportProvider([this] { return FDeviceReport; });
}

TStatusPresenter::~TStatusPresenter()
{
  // Unregistered because the callback reads this object, so the crash handler never calls back
  // into a destroyed presenter.
  TCrashHandler::SetDeviceReportProvider(nullptr);
}

QString TStatusPresenter::ReminderText()
{
  return tr("Not saved to EEPROM");
}

QString TStatusPresenter::ReminderHint()
{
  return tr("The controller holds changes that it forgets when it is switched off. \"Save to EE\" keeps them.");
}

void TStatusPresenter::WatchEEPROM(TUnsavedMark &mark)
{
  // The label and the bar's resize filter are made once; later calls only swap the watched mark.
  if (FEEPROMReminder == nullptr) {
    FEEPROMReminder = new QLabel(ReminderText(), &FBar);
    FEEPROMReminder->setObjectName(QStringLiteral("EEPROMReminder"));
    FEEPROMReminder->setToolTip(ReminderHint());
    FEEPROMReminder->setStyleSheet(
      QStringLiteral("QLabel { background: #ffd54f; color: #3e2700; border: 1px solid #c79a00; padding: 0 6px; }"));
    FEEPROMReminder->adjustSize();
    FEEPROMReminder->hide();
    FBar.installEventFilter(this);
  }
  // Replacing the watch destroys the one for the previous mark, so only the newest mark decides
  // visibility.
  FEEPROMWatch = std::make_unique<TEEPROMWatch>(*this, mark);
  ShowEEPROMReminder();
}

void TStatusPresenter::ShowEEPROMReminder()
{
  if (FEEPROMReminder == nullptr)
    return;
  PlaceEEPROMReminder();
  // Shown only while a watch exists and its mark reports unsaved changes.
  FEEPROMReminder->setVisible(FEEPROMWatch != nullptr && FEEPROMWatch->Unsaved());
}

void TStatusPresenter::PlaceEEPROMReminder()
{
  // At the right end of the hint panel, clear of the device panels.
  FEEPROMReminder->adjustSize();
  const int height = qMin(FEEPROMReminder->height(), FBar.height() - 4);
  // E.g. a 1000 px bar puts panel 1 at 220, so a 120 px label starts at 96, 4 px clear of panel 1.
  // The height is capped at the bar's height minus 4 and centred.
  FEEPROMReminder->setGeometry(FBar.PanelLeft(1) - FEEPROMReminder->width() - 4, (FBar.height() - height) / 2,
                               FEEPROMReminder->width(), height);
}

bool TStatusPresenter::eventFilter(QObject *watched, QEvent *event)
{
  // Re-placed on every resize because panel 1's left edge moves with the bar's width; the event is
  // not consumed.
  if (watched == &FBar && event->type() == QEvent::Resize && FEEPROMReminder != nullptr)
    PlaceEEPROMReminder();
  return QObject::eventFilter(watched, event);
}

void TStatusPresenter::Refresh()
{
  if (FEEPROMReminder != nullptr) {
    // Text and hint are set again so a language change takes effect.
    FEEPROMReminder->setText(ReminderText());
    FEEPROMReminder->setToolTip(ReminderHint());
    ShowEEPROMReminder();
  }
  LinkStateChanged();
}

void TStatusPresenter::LinkStateChanged()
{
  FBar.ModemImg()->setVisible(FEngine.ModemPresent());
  FBar.ComPortImg()->setVisible(!FEngine.ModemPresent());
  // With no port name the panel reads "COM closed", or e.g. "COM: 9600 Baud" while the port is
  // open.
  const QString port = FEngine.ComName().isEmpty() ? QStringLiteral("COM") : FEngine.ComName();
  FBar.SetPanelText(9, FEngine.PortOpen() ? tr("%1: %2 Baud").arg(port).arg(FEngine.Baud()) : tr("%1 closed").arg(port));
  const bool usable = !FEngine.IsOffline();
  SetConnected(usable);

  if (FIndicator) {
    // Working offline leaves the indicator enabled, blue and labelled closed. Otherwise it reads
    // Connected, and is green and enabled only while the link is usable.
    if (FEngine.WorkOffline()) {
      FIndicator->setText(tr("COM closed"));
      FIndicator->setStyleSheet(QStringLiteral("QToolButton { background: #C6D3EF; padding: 2px 8px; }"));
      FIndicator->setEnabled(true);
    } else {
      FIndicator->setText(tr("Connected"));
      FIndicator->setStyleSheet(usable ? QStringLiteral("QToolButton { background: lime; padding: 2px 8px; }")
                                       : QStringLiteral("QToolButton { padding: 2px 8px; }"));
      FIndicator->setEnabled(usable);
    }
  }
  // ShowDeviceState copies panel 9 into the device report, so the port text is set before it.
  ShowDeviceState(StateText(FEngine.State(), FEngine.ZEMOInfo()->SeriesCode() != bdUnknown));
}

void TStatusPresenter::InfoChanged()
{
  if (FInfoChangesIgnored)
    return;
  FEngine.FileLog(QStringLiteral("ZEMOInfoChange"));
  // The device state panels follow the information as it arrives.
  const TCommunicationState state = FEngine.State();
  // In other states the panels stay as they are, but the signal is still emitted.
  if (state == csConnected || state == csCommunication || state == csNewDevice)
    ShowDeviceState(FEngine.ZEMOInfo()->SeriesCode() != bdUnknown ? tr("Connected") : QStringLiteral("--"));
  emit ControllerInfoChanged();
}

void TStatusPresenter::SetConnected(bool connected)
{
  // The first call always applies, even when it matches the initial false, so the icons start
  // consistent.
  if (connected == FConnected && FConnectedInitialised)
    return;
  FConnectedInitialised = true;
  FConnected = connected;
  FBar.ConnectedImg()->setVisible(connected);
  FBar.DisConnectedImg()->setVisible(!connected);
  FBar.update();
}

void TStatusPresenter::ShowDeviceState(const QString &text)
{
  if (text == QLatin1String("---")) {
    FBar.SetPanelText(8, text);
    FBar.SetPanelText(7, QStringLiteral(" "));
    for (int panel : {1, 2, 4, 5, 6})
      FBar.SetPanelText(panel, QString());
    FBar.ProjectImg()->hide();
    FBar.ResourceImg()->hide();
    FDeviceReport.clear();
  } else {
    const TZEMOInfo &info = *FEngine.ZEMOInfo();
    const TPLCInfo &plc = *info.PLCInfo();
    // Six blanks keep the text clear of the 18 px icon placed at the left edge of panels 1, 4 and
    // 5.
    const QString six(6, QLatin1Char(' '));
    FBar.SetPanelText(8, text);
    FBar.SetPanelText(7, QStringLiteral(" "));
    FBar.SetPanelText(1, six + info.DokuManName());
    FBar.SetPanelText(2, tr("OS: ") + ShortDate(info.GeneratedDate()));
    FBar.SetPanelText(4, six + plc.Project());
    FBar.SetPanelText(5, six + plc.Resource());
    FBar.SetPanelText(6, tr("PLC: ") + ShortDate(plc.CreationDate()));
    FBar.ProjectImg()->show();
    FBar.ResourceImg()->show();
    // Lines end in CR LF, and an empty line sets the port and state apart from the device data.
    FDeviceReport = QStringLiteral("device            : ") + info.DokuManName() +
                    QStringLiteral("\r\nfirmware date     : ") + LongDateTime(info.GeneratedDate()) +
                    QStringLiteral("\r\nfirmware download : ") + LongDateTime(info.DownloadDate()) +
                    QStringLiteral("\r\nmanufacture date  : ") + ShortDate(info.ManufactDate()) +
                    QStringLiteral("\r\nserial no         : ") + QString::number(info.SerialNo()) +
                    QStringLiteral("\r\nproject           : ") + plc.Project() +
                    QStringLiteral("\r\nresource          : ") + plc.Resource() +
                    QStringLiteral("\r\nplc date          : ") + LongDateTime(plc.CreationDate()) +
                    QStringLiteral("\r\n") +
                    QStringLiteral("\r\nport info         : ") + FBar.PanelText(9) +
                    QStringLiteral("\r\nstate info        : ") + text;
  }
  // Every change, cleared or filled, is passed on to the crash snapshot.
  TCrashHandler::RefreshSnapshot();
}

void TStatusPresenter::StartHints()
{
  // The guard keeps a second call from connecting twice; Stop resets it, so hints can be started
  // again.
  if (!FHints)
    FHints = connect(qApp, &QApplication::focusChanged, this, [this] { ShowHint(); });
}

void TStatusPresenter::Stop()
{
  disconnect(FHints);
  FHints = {};
}

void TStatusPresenter::ShowHint()
{
  QWidget *focused = QApplication::focusWidget();
  if (!focused)
    return;
  // With statistics on, a focus change shows the counters rather than the control's tooltip.
  if (FStatistics.isActive())
    FBar.SetPanelText(0, FEngine.ComErrorsText());
  else
    FBar.SetPanelText(0, focused->toolTip());
}

void TStatusPresenter::ShowStatistics()
{
  FBar.SetPanelText(0, FEngine.ComErrorsText());
}
