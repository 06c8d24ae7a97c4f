#pragma once
// Shows the link and the attached controller in the main window's status
// bar and on the connection indicator, following the engine's signals; it
// also keeps the device report that goes into crash reports. F9 switches
// panel 0 between the focused control's hint and the link's error counters.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

class QLabel;
class QToolButton;
class TUnsavedMark;
class TCommunication;
class TqxStatusBar;

class TStatusPresenter : public QObject {
  Q_OBJECT
public:
  TStatusPresenter(TCommunication &engine, TqxStatusBar &bar, QToolButton *indicator, QObject *parent = nullptr);
  ~TStatusPresenter() override;

  // Shows the whole state again (also after a language change).
  void Refresh();
  // The link was usable at its last change.
  bool Connected() const { return FConnected; }
  QString DeviceReport() const { return FDeviceReport; }

  // Panel 0 shows the hint of the focused control from now on (the window
  // is up) until Stop (the window closes).
  void StartHints();
  void Stop();
  // While a project's controller description is taken over, its changes
  // are not the attached controller's: neither shown nor announced.
  void SetInfoChangesIgnored(bool ignored) { FInfoChangesIgnored = ignored; }
  // Shows the controller's description and announces it, as on a change.
  void InfoChanged();
  // "Not saved to EEPROM" stands in the bar while the mark is set: the
  // controller forgets such changes when it is switched off.
  void WatchEEPROM(TUnsavedMark &mark);
  QLabel *EEPROMReminder() const { return FEEPROMReminder; }

signals:
  // The attached controller's description changed (after the panels).
  void ControllerInfoChanged();

private:
  void LinkStateChanged();
  void SetConnected(bool connected);
  void ShowDeviceState(const QString &text);
  void ShowHint();
  void ShowStatistics();
  void ShowEEPROMReminder();
  static QString ReminderText();
  static QString ReminderHint();
  void PlaceEEPROMReminder();
  bool eventFilter(QObject *watched, QEvent *event) override;

  class TEEPROMWatch;

  TCommunication &FEngine;
  TqxStatusBar &FBar;
  QPointer<QToolButton> FIndicator;
  QTimer FStatistics;
  QString FDeviceReport;
  QMetaObject::Connection FHints;
  QLabel *FEEPROMReminder = nullptr;
  std::unique_ptr<TEEPROMWatch> FEEPROMWatch;
  bool FConnected = false;
  bool FConnectedInitialised = false;
  bool FInfoChangesIgnored = false;
};
