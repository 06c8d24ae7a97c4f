#pragma once
// The communication window: the controller's own text menu in a terminal the
// user types into, and a hidden service panel with single reads and writes,
// the link's debug log, its error counters and the time of the last round
// trip. It subscribes to the link engine; the link's rules stay there.

#include <QWidget>

class QCheckBox;
class QComboBox;
class TCalcField;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class TCommunication;
class TTerminalWidget;

class TCommWindow : public QWidget {
  Q_OBJECT
public:
  static constexpr int DebugLineLimit = 6000;

  explicit TCommWindow(TCommunication &engine, QWidget *parent = nullptr);

  TTerminalWidget *Terminal() const { return FTerminal; }
  bool DebugShown() const;
  void SetDebugShown(bool shown);
  // "Log debug messages": the engine's debug lines and every frame sent, decoded.
  void SetDebugLogging(bool on);
  void AddDebugLine(const QString &text);
  QString DebugText() const;
  QString ResultText() const;
  QString CountersText() const;

  // The service panel's fields and buttons.
  void SetIdx(int address);
  int Idx() const;
  void SetValuesText(const QString &text);
  void ChooseKind(const QString &name);
  void Write();
  void Read();
  void ReadData();
  void ReadEnhanced();
  // "Work off&line": mirrors the link and asks for the change.
  bool WorkOfflineChecked() const;
  void SetWorkOfflineChecked(bool on);
  TCalcField *Calc() const { return FCalc; }

signals:
  // The user ticked or cleared "Work off&line"; the main window's command does it.
  void WorkOfflineRequested(bool offline);

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void changeEvent(QEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QWidget *MakeServicePage();
  void UpdateCaption();
  void UpdateCounters();
  void OnTerminalBytes(const QByteArray &bytes);
  void OnBytesSent(const QByteArray &bytes);

  TCommunication &FEngine;
  TTerminalWidget *FTerminal = nullptr;
  QTabWidget *FDebugPanel = nullptr;
  QPlainTextEdit *FDebug = nullptr;
  QPlainTextEdit *FResult = nullptr;
  QLineEdit *FIdx = nullptr;
  bool FIdxHex = false;
  QLineEdit *FValues = nullptr;
  QComboBox *FKinds = nullptr;
  QSpinBox *FSegment = nullptr;
  QSpinBox *FOffset = nullptr;
  QComboBox *FBaud = nullptr;
  QLabel *FCounters = nullptr;
  QCheckBox *FOffline = nullptr;
  TCalcField *FCalc = nullptr;
  bool FLogging = false;
  bool FToLogFile = false;
  int FDebugLines = 0;
};
