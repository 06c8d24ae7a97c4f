#pragma once
// The options dialog: the user's settings on four pages (connection, dial,
// program, desktop alert). Every showing fills the controls from the
// settings; "Apply" stores them and tells the link, "Cancel" stores nothing.
// The port chosen with "Set" is in use at once, also after Cancel.

#include "app/GTForm.h"
#include "app/PortListDialog.h"
#include "platform/DesktopShortcut.h"

#include <QFont>
#include <QFontDialog>
#include <QPointer>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TMainContext;

class TOptionsPage : public TGTDialog {
  Q_OBJECT
public:
  TOptionsPage(TMainContext &context, const TDesktopShortcut &shortcut, const TShortcutTarget &target,
               QWidget *parent = nullptr);

  // Fills every control from the settings and the link, then shows the
  // dialog (window modal, without waiting for it).
  void Open();

  // What "COM port" shows for a port name: the name, or "---" for none.
  static QString PortText(const QString &name);

  QTabWidget *Pages() const { return FPages; }
  QLineEdit *CommPort() const { return FCommPort; }
  QPushButton *CommPortBtn() const { return FCommPortBtn; }
  QLineEdit *DefaultParamFile() const { return FDefaultParamFile; }
  QToolButton *DefaultParamFileBtn() const { return FDefaultParamFileBtn; }
  QSpinBox *FContinuousRate() const { return FContinuousRateSpin; }
  QComboBox *FBaudRate() const { return FBaudRateCombo; }
  QComboBox *DialNumberCbo() const { return FDialNumber; }
  QLineEdit *DialCommand() const { return FDialCommand; }
  QLineEdit *HangupCommand() const { return FHangupCommand; }
  QLabel *UsedFont() const { return FUsedFont; }
  QToolButton *UsedFontBtn() const { return FUsedFontBtn; }
  QSpinBox *RecentFiles() const { return FRecentFiles; }
  QCheckBox *LastOpendFile() const { return FLastOpendFile; }
  QCheckBox *UseWallpaper() const { return FUseWallpaper; }
  QCheckBox *ShowLanguageFlags() const { return FShowLanguageFlags; }
  QCheckBox *SaveWindowSettings() const { return FSaveWindowSettings; }
  QCheckBox *CreateShortcut() const { return FCreateShortcut; }
  QSpinBox *FDuration() const { return FDurationSpin; }
  QPushButton *ApplyButton() const { return FApplyButton; }
  QPushButton *CancelButton() const { return FCancelButton; }
  // The dialogs "Set" and the font button opened; null while none is open.
  TPortListDialog *PortDialog() const { return FPortDialog; }
  QFontDialog *FontDialog() const { return FFontDialog; }
  QString ChosenPort() const { return FChosenPort; }

signals:
  // After the settings were stored: the font, the recent list's capacity
  // and (wallpaperChanged) the background are the main window's to follow.
  void Applied(bool wallpaperChanged);

protected:
  void keyPressEvent(QKeyEvent *event) override;

private:
  void Changed();
  void ChoosePort();
  void ChooseDefaultParamFile();
  void ChooseFont();
  void SetUsedFont(const QFont &font);
  void Apply();
  QWidget *MakeConnectionPage();
  QWidget *MakeDialPage();
  QWidget *MakeProgramPage();
  QWidget *MakeAlertPage();
  bool eventFilter(QObject *watched, QEvent *event) override;

  TMainContext &FContext;
  TDesktopShortcut FShortcut;
  TShortcutTarget FTarget;
  QString FChosenPort;
  QFont FChosenFont;
  bool FFilling = false;

  QTabWidget *FPages;
  QLineEdit *FCommPort = nullptr;
  QPushButton *FCommPortBtn = nullptr;
  QLineEdit *FDefaultParamFile = nullptr;
  QToolButton *FDefaultParamFileBtn = nullptr;
  QSpinBox *FContinuousRateSpin = nullptr;
  QComboBox *FBaudRateCombo = nullptr;
  QComboBox *FDialNumber = nullptr;
  QLineEdit *FDialCommand = nullptr;
  QLineEdit *FHangupCommand = nullptr;
  QLabel *FUsedFont = nullptr;
  QToolButton *FUsedFontBtn = nullptr;
  QSpinBox *FRecentFiles = nullptr;
  QCheckBox *FLastOpendFile = nullptr;
  QCheckBox *FUseWallpaper = nullptr;
  QCheckBox *FShowLanguageFlags = nullptr;
  QCheckBox *FSaveWindowSettings = nullptr;
  QCheckBox *FCreateShortcut = nullptr;
  QSpinBox *FDurationSpin = nullptr;
  QPushButton *FApplyButton = nullptr;
  QPushButton *FCancelButton = nullptr;
  QPointer<TPortListDialog> FPortDialog;
  QPointer<QFontDialog> FFontDialog;
};
