/*
 * Presents the application's options on four tabs (connection, dial, program, desktop alert) and
 * writes them back on Apply. Open fills every control from TAppParams and the communication engine
 * while FFilling is set, so the fill itself does not enable Apply. After that, every edit goes
 * through Changed, which enables Apply. Apply stores the values, passes port and baud to the link,
 * tells the session, creates or removes the desktop shortcut, syncs the parameters, emits Applied
 * and closes. Choosing a port closes the link's port while the port list is open and reopens it on
 * cancel.
 */
#include "app/main/OptionsPage.h"

#include "app/PortListDialog.h"
#include "app/main/FileDialogs.h"
#include "app/main/MainContext.h"
#include "app/main/StdFont.h"
#include "comm/Communication.h"
#include "comm/LinkSession.h"
#include "platform/AppParams.h"
#include "platform/UserPrompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

namespace {

// Modem commands and numbers are typed in capitals, as modems print them.
class TUpperCaseValidator : public QValidator {
public:
  using QValidator::QValidator;
  // Rewrites the text in place and always accepts it, so typed lower-case letters appear as
  // capitals and no input is refused.
  State validate(QString &input, int &) const override
  {
    input = input.toUpper();
    return Acceptable;
  }
};

// The order here is the combo's order; 19200 is also Apply's fallback when the combo's text is not
// a number.
const int BaudRates[] = {19200, 9600, 38400, 57600};

// Puts the field, its unit label and a stretch on one row, so the field does not grow to the full
// form width.
QHBoxLayout *WithUnit(QWidget *field, const char *unit, QWidget *parent)
{
  auto *row = new QHBoxLayout;
  row->addWidget(field);
  auto *label = new QLabel(QString::fromLatin1(unit), parent);
  row->addWidget(label);
  row->addStretch(1);
  return row;
}

} // namespace

TOptionsPage::TOptionsPage(TMainContext &context, const TDesktopShortcut &shortcut, const TShortcutTarget &target,
                           QWidget *parent)
  : TGTDialog(parent)
  , FContext(context)
  , FShortcut(shortcut)
  , FTarget(target)
  , FPages(new QTabWidget(this))
{
  setObjectName(QStringLiteral("OptionsPage"));
  setWindowTitle(QStringLiteral(QT_TR_NOOP("Options")));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  FPages->setObjectName(QStringLiteral("PageControl"));
  // The Make…Page calls create the controls whose pointers the Changed connections below use, so
  // they must run first.
  FPages->addTab(MakeConnectionPage(), QStringLiteral(QT_TR_NOOP("Connection")));
  FPages->addTab(MakeDialPage(), QStringLiteral(QT_TR_NOOP("Dial")));
  FPages->addTab(MakeProgramPage(), QStringLiteral(QT_TR_NOOP("Program")));
  FPages->addTab(MakeAlertPage(), QStringLiteral(QT_TR_NOOP("Desktopalert")));

  FApplyButton = new QPushButton(QStringLiteral(QT_TR_NOOP("&Apply")), this);
  FApplyButton->setObjectName(QStringLiteral("ApplyButton"));
  FApplyButton->setDefault(true);
  FCancelButton = new QPushButton(QStringLiteral(QT_TR_NOOP("&Cancel")), this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  auto *buttons = new QHBoxLayout;
  buttons->setObjectName(QStringLiteral("ButtonsFrame"));
  buttons->addStretch(1);
  buttons->addWidget(FApplyButton);
  buttons->addWidget(FCancelButton);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(FPages, 1);
  layout->addLayout(buttons);
  setMinimumWidth(480);

  connect(FApplyButton, &QPushButton::clicked, this, &TOptionsPage::Apply);
  connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);

  // Every change of a control makes the settings worth applying.
  for (QLineEdit *edit : {FDialCommand, FHangupCommand})
    connect(edit, &QLineEdit::textEdited, this, &TOptionsPage::Changed);
  connect(FDialNumber, &QComboBox::editTextChanged, this, &TOptionsPage::Changed);
  connect(FDialNumber, &QComboBox::currentIndexChanged, this, &TOptionsPage::Changed);
  connect(FBaudRateCombo, &QComboBox::currentIndexChanged, this, &TOptionsPage::Changed);
  for (QSpinBox *spin : {FContinuousRateSpin, FRecentFiles, FDurationSpin})
    connect(spin, &QSpinBox::valueChanged, this, &TOptionsPage::Changed);
  for (QCheckBox *box : {FLastOpendFile, FUseWallpaper, FShowLanguageFlags, FSaveWindowSettings, FCreateShortcut})
    connect(box, &QCheckBox::toggled, this, &TOptionsPage::Changed);
  TranslateForm();
}

QWidget *TOptionsPage::MakeConnectionPage()
{
  auto *page = new QWidget(this);
  page->setObjectName(QStringLiteral("ConnectionPage"));
  auto *form = new QFormLayout(page);

  FCommPort = new QLineEdit(page);
  FCommPort->setObjectName(QStringLiteral("CommPort"));
  FCommPort->setReadOnly(true);
  FCommPortBtn = new QPushButton(QStringLiteral(QT_TR_NOOP("Set")), page);
  FCommPortBtn->setObjectName(QStringLiteral("CommPortBtn"));
  auto *portRow = new QHBoxLayout;
  portRow->addWidget(FCommPort, 1);
  portRow->addWidget(FCommPortBtn);
  form->addRow(QStringLiteral(QT_TR_NOOP("Interface:")), portRow);
  connect(FCommPortBtn, &QPushButton::clicked, this, &TOptionsPage::ChoosePort);

  FDefaultParamFile = new QLineEdit(page);
  FDefaultParamFile->setObjectName(QStringLiteral("DefaultParamFile"));
  FDefaultParamFile->setReadOnly(true);
  FDefaultParamFileBtn = new QToolButton(page);
  FDefaultParamFileBtn->setObjectName(QStringLiteral("DefaultParamFileBtn"));
  FDefaultParamFileBtn->setText(QStringLiteral("…"));
  auto *fileRow = new QHBoxLayout;
  fileRow->addWidget(FDefaultParamFile, 1);
  fileRow->addWidget(FDefaultParamFileBtn);
  form->addRow(QStringLiteral(QT_TR_NOOP("Standard Parameter:")), fileRow);
  connect(FDefaultParamFileBtn, &QToolButton::clicked, this, &TOptionsPage::ChooseDefaultParamFile);

  FContinuousRateSpin = new QSpinBox(page);
  FContinuousRateSpin->setObjectName(QStringLiteral("FContinuousRate"));
  // Range 10 to 2500 ms in steps of 10; Open maps stored values below 10 onto 20.
  FContinuousRateSpin->setRange(10, 2500);
  FContinuousRateSpin->setSingleStep(10);
  FContinuousRateSpin->setMinimumWidth(90);
  form->addRow(QStringLiteral(QT_TR_NOOP("ContinuousRate:")), WithUnit(FContinuousRateSpin, QT_TR_NOOP("[ms]"), page));

  FBaudRateCombo = new QComboBox(page);
  FBaudRateCombo->setObjectName(QStringLiteral("FBaudRate"));
  for (const int rate : BaudRates)
    FBaudRateCombo->addItem(QString::number(rate));
  FBaudRateCombo->setMinimumWidth(90);
  NeverTranslate(FBaudRateCombo);
  form->addRow(QStringLiteral(QT_TR_NOOP("Standard BaudRate:")), WithUnit(FBaudRateCombo, QT_TR_NOOP("[Baud]"), page));
  return page;
}

QWidget *TOptionsPage::MakeDialPage()
{
  auto *page = new QWidget(this);
  page->setObjectName(QStringLiteral("DialPage"));
  auto *form = new QFormLayout(page);
  FDialNumber = new QComboBox(page);
  FDialNumber->setObjectName(QStringLiteral("DialNumberCbo"));
  FDialNumber->setEditable(true);
  FDialNumber->setInsertPolicy(QComboBox::NoInsert);
  // NoInsert keeps typed numbers out of the list; Apply adds a new number to the stored
  // last-dialed list instead.
  FDialNumber->lineEdit()->setValidator(new TUpperCaseValidator(FDialNumber));
  NeverTranslate(FDialNumber);
  form->addRow(QStringLiteral(QT_TR_NOOP("Number to dial: ")), FDialNumber);
  FDialCommand = new QLineEdit(page);
  FDialCommand->setObjectName(QStringLiteral("DialCommand"));
  FDialCommand->setValidator(new TUpperCaseValidator(FDialCommand));
  form->addRow(QStringLiteral(QT_TR_NOOP("Dial:")), FDialCommand);
  FHangupCommand = new QLineEdit(page);
  FHangupCommand->setObjectName(QStringLiteral("HangupCommand"));
  FHangupCommand->setValidator(new TUpperCaseValidator(FHangupCommand));
  form->addRow(QStringLiteral(QT_TR_NOOP("Hangup:")), FHangupCommand);
  return page;
}

QWidget *TOptionsPage::MakeProgramPage()
{
  auto *page = new QWidget(this);
  page->setObjectName(QStringLiteral("ProgramPage"));
  auto *form = new QFormLayout(page);
  FUsedFont = new QLabel(QStringLiteral(QT_TR_NOOP("Used Font (Change with DoubleClick)")), page);
  FUsedFont->setObjectName(QStringLiteral("UsedFont"));
  FUsedFont->setFrameShape(QFrame::StyledPanel);
  FUsedFont->setAutoFillBackground(true);
  FUsedFont->setBackgroundRole(QPalette::Base);
  // The label gets no click signal of its own; eventFilter catches its double click and opens the
  // font dialog.
  FUsedFont->installEventFilter(this);
  FUsedFontBtn = new QToolButton(page);
  FUsedFontBtn->setObjectName(QStringLiteral("UsedFontBtn"));
  FUsedFontBtn->setText(QStringLiteral("…"));
  auto *fontRow = new QHBoxLayout;
  fontRow->addWidget(FUsedFont, 1);
  fontRow->addWidget(FUsedFontBtn);
  form->addRow(QStringLiteral(QT_TR_NOOP("Used Font:")), fontRow);
  connect(FUsedFontBtn, &QToolButton::clicked, this, &TOptionsPage::ChooseFont);

  FRecentFiles = new QSpinBox(page);
  FRecentFiles->setObjectName(QStringLiteral("RecentFiles"));
  FRecentFiles->setRange(0, 10);
  FRecentFiles->setMinimumWidth(70);
  auto *recentRow = new QHBoxLayout;
  recentRow->addWidget(FRecentFiles);
  recentRow->addStretch(1);
  form->addRow(QStringLiteral(QT_TR_NOOP("Number of \"last projects\":")), recentRow);

  // Creates each check box, stores it into the given member through the reference, and adds it as
  // a full-width form row.
  auto box = [page, form](QCheckBox *&field, const char *name, const char *text) {
    field = new QCheckBox(QString::fromLatin1(text), page);
    field->setObjectName(QLatin1String(name));
    form->addRow(field);
  };
  box(FLastOpendFile, "LastOpendFile", QT_TR_NOOP("re-open last project at start"));
  box(FUseWallpaper, "UseWallpaper", QT_TR_NOOP("Show picture on background"));
  box(FShowLanguageFlags, "ShowLanguageFlags", QT_TR_NOOP("Show flags in language selection combobox"));
  box(FSaveWindowSettings, "SaveWindowSettings", QT_TR_NOOP("save window positions/sizes with project"));
  box(FCreateShortcut, "CreateShortcut", QT_TR_NOOP("Create shortcut on desktop"));
  // Set from the parameters only here at build time; Open does not refill this box.
  FShowLanguageFlags->setChecked(FContext.Params().LanguageFlags());
  return page;
}

QWidget *TOptionsPage::MakeAlertPage()
{
  auto *page = new QWidget(this);
  page->setObjectName(QStringLiteral("DesktopalertPage"));
  auto *form = new QFormLayout(page);
  FDurationSpin = new QSpinBox(page);
  FDurationSpin->setObjectName(QStringLiteral("FDuration"));
  FDurationSpin->setRange(3, 30);
  FDurationSpin->setMinimumWidth(70);
  form->addRow(QStringLiteral(QT_TR_NOOP("Duration:")), WithUnit(FDurationSpin, QT_TR_NOOP("[sec.]"), page));
  return page;
}

QString TOptionsPage::PortText(const QString &name)
{
  // An empty port name is shown as "---".
  return name.isEmpty() ? QStringLiteral("---") : name;
}

void TOptionsPage::Open()
{
  TAppParams &params = FContext.Params();
  TCommunication &engine = FContext.Communication();
  // Suppresses Changed for every signal the filling below emits.
  FFilling = true;
  // The port the link uses now is the one to show, also when it was chosen
  // elsewhere (the link's own question after a failed open). The demo's
  // simulated line is no port of the user's.
  if (!FContext.IsDemo() && !engine.ComName().isEmpty() && engine.ComName() != params.COMPortName())
    params.SetCOMPortName(engine.ComName());
  // In the demo the stored port is shown; otherwise the link's current port, and the stored one
  // only when the link has none.
  FChosenPort = FContext.IsDemo() ? params.COMPortName() : engine.ComName();
  if (FChosenPort.isEmpty())
    FChosenPort = params.COMPortName();
  FCommPort->setText(PortText(FChosenPort));

  FDefaultParamFile->setText(QDir::toNativeSeparators(params.DefaultParamFile()));
  FRecentFiles->setValue(params.RecentFileCapacity());
  FLastOpendFile->setChecked(params.StartLastOpened());
  FSaveWindowSettings->setChecked(params.SaveLastWindowSettings());
  FUseWallpaper->setChecked(params.Wallpaper());
  // StdFont derives the font from the stored setting, with the dialog's own font as the fallback.
  SetUsedFont(StdFont(params.StdFont(), font()));

  // A rate missing from the list makes findText return -1 and leaves the combo empty. Apply then
  // parses an empty text and stores 19200.
  FBaudRateCombo->setCurrentIndex(FBaudRateCombo->findText(QString::number(engine.Baud())));
  // A stored rate below 10 ms means the controller's 20 ms; showing the
  // spin box's lowest value instead would store a faster rate unasked.
  const int rate = params.ContinuousRate();
  // A stored 0 is shown and later stored as 20.
  FContinuousRateSpin->setValue(rate < 10 ? 20 : rate);
  FDurationSpin->setValue(params.Duration());

  FDialNumber->clear();
  FDialNumber->addItems(params.LastDialedList());
  const QString number = params.DialNumber();
  // The current number joins the list only when no exact, case-sensitive entry exists, so it can
  // be selected after sorting.
  if (!number.isEmpty() && FDialNumber->findText(number, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
    FDialNumber->addItem(number);
  FDialNumber->model()->sort(0);
  FDialNumber->setCurrentIndex(FDialNumber->findText(number, Qt::MatchFixedString | Qt::MatchCaseSensitive));
  // Sets the edit text even when no entry matched, so the stored number is always what is shown.
  FDialNumber->setEditText(number);
  FDialCommand->setText(params.DialCommand());
  FHangupCommand->setText(params.HangupCommand());

  // Reflects whether the shortcut file exists now, not a stored setting.
  FCreateShortcut->setChecked(FShortcut.Exists());
  FPages->setCurrentIndex(0);
  FFilling = false;
  // Apply starts disabled; as a result, Enter does nothing until something changes.
  FApplyButton->setEnabled(false);
  if (parentWidget())
    parentWidget()->update();
  // open() shows the dialog window-modal and returns at once; Apply or Cancel closes it later.
  open();
}

void TOptionsPage::Changed()
{
  // Ignored while Open is filling the controls.
  if (!FFilling)
    FApplyButton->setEnabled(true);
}

void TOptionsPage::keyPressEvent(QKeyEvent *event)
{
  // Enter applies only while there is something to apply.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !FApplyButton->isEnabled()) {
    event->accept();
    return;
  }
  // With Apply enabled, the base class handles Enter and triggers Apply as the default button.
  TGTDialog::keyPressEvent(event);
}

bool TOptionsPage::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == FUsedFont && event->type() == QEvent::MouseButtonDblClick) {
    ChooseFont();
    // Returns true so the double click goes no further than opening the dialog.
    return true;
  }
  return TGTDialog::eventFilter(watched, event);
}

void TOptionsPage::ChoosePort()
{
  // While a port list is open, another press does nothing.
  if (FPortDialog)
    return;
  TCommunication &engine = FContext.Communication();
  const bool wasOpen = engine.PortOpen();
  // Closed first, so that the list shows our own port as free.
  engine.OpenPort(false);
  FPortDialog = new TPortListDialog(SystemPorts(), FChosenPort, this);
  FPortDialog->setAttribute(Qt::WA_DeleteOnClose);
  FPortDialog->setFont(font());
  connect(FPortDialog, &QDialog::finished, this, [this, wasOpen](int result) {
    TCommunication &link = FContext.Communication();
    // The dialog is read before it deletes itself on close; no dialog gives an empty choice, which
    // counts as cancel.
    const QString chosen = FPortDialog ? FPortDialog->Chosen() : QString();
    // Only an accepted, non-empty choice switches the link to the new port and marks the options
    // as changed. Otherwise a port that was open before is reopened.
    if (result == QDialog::Accepted && !chosen.isEmpty()) {
      FChosenPort = chosen;
      FCommPort->setText(PortText(FChosenPort));
      link.UsePort(chosen);
      Changed();
    } else if (wasOpen) {
      link.OpenPort(true);
    }
  });
  FPortDialog->open();
}

void TOptionsPage::ChooseDefaultParamFile()
{
  const QString chosen = FContext.FileDialogs().Ask(TFileDialog::DefaultParamOpen, FContext.Params().DefaultParamFile());
  // Cancel empties the field: the setting then falls back to the shipped file.
  FDefaultParamFile->setText(QDir::toNativeSeparators(chosen));
  Changed();
}

void TOptionsPage::ChooseFont()
{
  // A second request brings the open font dialog to the front instead of creating another one.
  if (FFontDialog) {
    FFontDialog->raise();
    return;
  }
  FFontDialog = new QFontDialog(FChosenFont, this);
  FFontDialog->setObjectName(QStringLiteral("FontDialog"));
  FFontDialog->setOption(QFontDialog::ScalableFonts, true);
  FFontDialog->setAttribute(Qt::WA_DeleteOnClose);
  // Only fontSelected, which the dialog emits on OK, updates the preview and enables Apply.
  connect(FFontDialog, &QFontDialog::fontSelected, this, [this](const QFont &chosen) {
    SetUsedFont(chosen);
    Changed();
  });
  FFontDialog->open();
}

void TOptionsPage::SetUsedFont(const QFont &font)
{
  // FChosenFont is what Apply stores; the label only previews it.
  FChosenFont = font;
  FUsedFont->setFont(font);
}

void TOptionsPage::Apply()
{
  TAppParams &params = FContext.Params();
  TCommunication &engine = FContext.Communication();

  params.SetCOMPortName(FChosenPort);
  // The link switches ports only outside the demo and only when the port actually differs.
  if (!FContext.IsDemo() && engine.ComName() != FChosenPort)
    engine.UsePort(FChosenPort);

  params.SetDefaultParamFile(QDir::fromNativeSeparators(FDefaultParamFile->text()));
  params.SetRecentFileCapacity(FRecentFiles->value());
  params.SetStartLastOpened(FLastOpendFile->isChecked());
  params.SetSaveLastWindowSettings(FSaveWindowSettings->isChecked());
  // The stored font keeps the colour already saved; the dialog changes only the face and size.
  params.SetStdFont(StoredFont(FChosenFont, params.StdFontColor()));

  bool numeric = false;
  const int baud = FBaudRateCombo->currentText().toInt(&numeric);
  params.SetBaudRate(numeric ? baud : 19200);
  params.SetContinuousRate(FContinuousRateSpin->value());
  params.SetLanguageFlags(FShowLanguageFlags->isChecked());
  params.SetDuration(FDurationSpin->value());
  // The link is told only when the rate differs from the one it uses; SettingsChanged then runs
  // after both port and baud are set.
  if (engine.Baud() != params.BaudRate())
    engine.SetBaud(params.BaudRate());
  FContext.Session().SettingsChanged();

  // Stored trimmed and in capitals; a new non-empty number is appended to the last-dialed list
  // once.
  const QString number = FDialNumber->currentText().trimmed().toUpper();
  params.SetDialNumber(number);
  if (!number.isEmpty() && !params.LastDialedList().contains(number))
    params.AppendLastDialed(number);
  params.SetDialCommand(FDialCommand->text().trimmed().toUpper());
  params.SetHangupCommand(FHangupCommand->text().trimmed().toUpper());

  // Compared before storing, so Applied can tell the receiver whether the background has to be
  // redrawn.
  const bool wallpaperChanged = FUseWallpaper->isChecked() != params.Wallpaper();
  if (wallpaperChanged)
    params.SetWallpaper(FUseWallpaper->isChecked());

  // The shortcut is created or removed only when the box disagrees with what exists on disk. A
  // failed creation only warns, and the rest of Apply still runs.
  if (FCreateShortcut->isChecked() && !FShortcut.Exists()) {
    if (!FShortcut.Create(FTarget))
      FContext.Prompts().Warning(tr("The shortcut could not be created in %1.").arg(QDir::toNativeSeparators(FShortcut.DesktopFile())));
  } else if (!FCreateShortcut->isChecked() && FShortcut.Exists()) {
    FShortcut.Remove();
  }
  // The parameters are synced before Applied is emitted, so receivers find them already saved.
  params.Sync();
  emit Applied(wallpaperChanged);
  accept();
}
