/*
 * Runs the new-project wizard as a five-page stack (welcome, automatic detection, manual choice,
 * properties, summary) with a route map on the left that marks the current page and greys out the
 * skipped one. Navigation goes through ShowPage, which calls LeavePage on the old page and
 * EnterPage on the new one. Those two calls start and stop the two polling timers, copy the manual
 * selection into FInfo and fill the properties and summary from it. FEnabled decides which of the
 * automatic and manual pages Next and Back visit, and SelectRoute flips it whenever the radio
 * choice on the welcome page changes. In manual mode the catalogue supplies the extension list,
 * and for three series a pairwise exclusion rule greys out boards that cannot go together.
 */
#include "app/main/NewProjectWizard.h"

#include "app/main/ProjectPropertiesFrame.h"
#include "platform/UserName.h"
#include "catalogue/Configuration.h"
#include "comm/Communication.h"
#include "model/DateValue.h"
#include "model/ZEMOInfo.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The route map's width: at least this, else its longest title and the
// list's paddings.
constexpr int MinRouteWidth = 140;
// Added to the widest bold title in UpdateRoute; a title 130 px wide gives 158, which beats the
// 140 minimum.
constexpr int RouteMargin = 28;

// The name is taken by value, so the replace works on a copy: "ZEMO4_4" becomes "ZEMO4/4", and
// only a name whose series the info recognises counts as a model.
bool IsModelName(QString deviceName)
{
  TZEMOInfo info;
  info.SetSeries(deviceName.replace(QLatin1Char('_'), QLatin1Char('/')));
  return info.SeriesCode() != bdUnknown;
}

// One title and one subtitle per page; an empty subtitle means that page shows none.
struct TPageText {
  const char *Title;
  const char *Subtitle;
};

// Indexed by TPage, so the rows must stay in the enum's order. The texts are only marked here and
// translated on each use by PageText, so a language change takes effect on the next UpdateRoute.
const TPageText PageTexts[TNewProjectWizard::PageCount] = {
  {QT_TRANSLATE_NOOP("TNewProjectWizard", "Make Project"), ""},
  {QT_TRANSLATE_NOOP("TNewProjectWizard", "Automatic"),
   QT_TRANSLATE_NOOP("TNewProjectWizard", "Let the program detect the configuration of an attached ZEMO. ")},
  {QT_TRANSLATE_NOOP("TNewProjectWizard", "Manual"),
   QT_TRANSLATE_NOOP("TNewProjectWizard", "Enter the extensions for the current ZEMO, please.")},
  {QT_TRANSLATE_NOOP("TNewProjectWizard", "Properties"),
   QT_TRANSLATE_NOOP("TNewProjectWizard", "Enter the properties of the project, please. They are shown on prints.")},
  {QT_TRANSLATE_NOOP("TNewProjectWizard", "Summary"),
   QT_TRANSLATE_NOOP("TNewProjectWizard", "The properties are adopted when you finish.")},
};

QString PageText(const char *text)
{
  // An empty text gives an empty QString rather than going through the translator.
  return *text ? QCoreApplication::translate("TNewProjectWizard", text) : QString();
}

// The series whose boards exclude each other in pairs.
bool HasCombinationRules(const QString &series)
{
  return series == QLatin1String("ZEMO4") || series == QLatin1String("ZEMO4/4") || series == QLatin1String("ZEMO4/3");
}

// Turns the controller's stored date value into a QDateTime and formats it in the current locale's
// short form.
QString DateTimeText(double value)
{
  return QLocale().toString(DateValueToDateTime(value), QLocale::ShortFormat);
}

} // namespace

TNewProjectWizard::TNewProjectWizard(TCommunication &engine, TConfiguration &configuration, QWidget *parent)
  : TGTDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
  , FEngine(engine)
  , FConfiguration(configuration)
  , FInfo(std::make_unique<TZEMOInfo>())
{
  setObjectName(QStringLiteral("NewProjectWizard"));
  // Marked with QT_TR_NOOP and left untranslated here; TranslateForm at the end of the constructor
  // runs once every page has been built.
  setWindowTitle(QStringLiteral(QT_TR_NOOP("Make new project")));
  setModal(true);
  BuildPages();
  // The size is fixed from the layout's hint, but never smaller than 620 by 420.
  setFixedSize(sizeHint().expandedTo(QSize(620, 420)));

  // The welcome page polls once a second whether the link allows detection. FCheckAutomation gets
  // its interval in EnterPage, because that interval depends on whether a controller is already
  // known.
  FDetectionPossible.setInterval(1000);
  connect(&FDetectionPossible, &QTimer::timeout, this, &TNewProjectWizard::EvaluateDetectionPossible);
  connect(&FCheckAutomation, &QTimer::timeout, this, &TNewProjectWizard::CheckAutomationTick);
  TranslateForm();
}

TNewProjectWizard::~TNewProjectWizard() = default;

void TNewProjectWizard::BuildPages()
{
  // The widgets are added to FStack in TPage order, because ShowPage selects the stack index by
  // the page number.
  FRoute = new QListWidget(this);
  FRoute->setObjectName(QStringLiteral("RouteMap"));
  // This is only the starting width; UpdateRoute widens the map to fit its longest title.
  FRoute->setFixedWidth(MinRouteWidth);
  FRoute->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FRoute->setFocusPolicy(Qt::NoFocus);
  FRoute->setSelectionMode(QAbstractItemView::NoSelection);
  FRoute->setStyleSheet(QStringLiteral("QListWidget { background: #2f4f7f; color: white; border: none; padding-top: 12px; }"
                                       " QListWidget::item { padding: 4px; }"));
  NeverTranslate(FRoute);
  for (int i = 0; i < PageCount; ++i)
    FRoute->addItem(PageText(PageTexts[i].Title));

  FTitle = new QLabel(this);
  FTitle->setObjectName(QStringLiteral("PageTitle"));
  QFont titleFont = FTitle->font();
  titleFont.setBold(true);
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
  FTitle->setFont(titleFont);
  FSubtitle = new QLabel(this);
  FSubtitle->setObjectName(QStringLiteral("PageSubtitle"));
  FSubtitle->setWordWrap(true);
  NeverTranslate(FTitle);
  NeverTranslate(FSubtitle);

  FStack = new QStackedWidget(this);

  // Welcome.
  auto *welcome = new QWidget(FStack);
  auto *welcomeText = new QLabel(QStringLiteral(QT_TR_NOOP(
    "This wizard makes a new project.\n\nWith a ZEMO attached to the serial interface, the program detects its "
    "series and extensions by itself. Without one, choose your own configuration from the catalogue.")), welcome);
  welcomeText->setObjectName(QStringLiteral("WelcomeLbl"));
  welcomeText->setWordWrap(true);
  auto *group = new QGroupBox(welcome);
  group->setObjectName(QStringLiteral("AutomaticManuel"));
  group->setToolTip(QStringLiteral(QT_TR_NOOP("Select automatic detection for online connection, and create manuel, if offline")));
  FAutomatic = new QRadioButton(QStringLiteral(QT_TR_NOOP("Automatic detection")), group);
  FAutomatic->setObjectName(QStringLiteral("AutomaticItem"));
  FManual = new QRadioButton(QStringLiteral(QT_TR_NOOP("Create manual")), group);
  FManual->setObjectName(QStringLiteral("ManualItem"));
  auto *groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(FAutomatic);
  groupLayout->addWidget(FManual);
  // Both buttons emit toggled on every switch, one off and one on, so reacting only to "on" calls
  // SelectRoute once per change.
  connect(FAutomatic, &QRadioButton::toggled, this, [this](bool on) { if (on) SelectRoute(true); });
  connect(FManual, &QRadioButton::toggled, this, [this](bool on) { if (on) SelectRoute(false); });
  auto *welcomeLayout = new QVBoxLayout(welcome);
  welcomeLayout->addWidget(welcomeText);
  welcomeLayout->addWidget(group);
  welcomeLayout->addStretch();
  FStack->addWidget(welcome);

  // Automatic.
  auto *automatic = new QWidget(FStack);
  FConfLbl = new QLabel(automatic);
  FConfLbl->setObjectName(QStringLiteral("ConfLbl"));
  FConfLbl->setWordWrap(true);
  FConfLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  NeverTranslate(FConfLbl);
  FWaitingBar = new QProgressBar(automatic);
  FWaitingBar->setObjectName(QStringLiteral("WaitingBar"));
  // A range of 0 to 0 makes the bar an indeterminate busy indicator while detection runs.
  FWaitingBar->setRange(0, 0);
  FWaitingBar->setTextVisible(false);
  FWaitingBar->setMaximumHeight(14);
  auto *automaticLayout = new QVBoxLayout(automatic);
  automaticLayout->addWidget(FConfLbl, 1);
  automaticLayout->addWidget(FWaitingBar);
  FStack->addWidget(automatic);

  // Manual.
  auto *manual = new QWidget(FStack);
  FSeriesCombo = new QComboBox(manual);
  FSeriesCombo->setObjectName(QStringLiteral("SeriesCombo"));
  // Index 0 (ZEMO4) is the preset selection each time the manual page is entered.
  FSeriesCombo->addItems({QStringLiteral("ZEMO4"), QStringLiteral("ZEMO2"), QStringLiteral("ZEMO16"),
                          QStringLiteral("ZEMO4/3"), QStringLiteral("ZEMO4/4")});
  FSeriesCombo->setToolTip(QStringLiteral(QT_TR_NOOP("Select ZEMO series")));
  NeverTranslate(FSeriesCombo);
  FExtensionsList = new QListWidget(manual);
  FExtensionsList->setObjectName(QStringLiteral("ExtensionsList"));
  FExtensionsList->setToolTip(QStringLiteral(QT_TR_NOOP("Select ZEMO extension(s)")));
  NeverTranslate(FExtensionsList);
  auto *seriesLbl = new QLabel(QStringLiteral(QT_TR_NOOP("Series:")), manual);
  auto *extensionsLbl = new QLabel(QStringLiteral(QT_TR_NOOP("Extension(s):")), manual);
  auto *manualLayout = new QVBoxLayout(manual);
  manualLayout->addWidget(seriesLbl);
  manualLayout->addWidget(FSeriesCombo);
  manualLayout->addWidget(extensionsLbl);
  manualLayout->addWidget(FExtensionsList, 1);
  // The index changes while the manual page is being filled as well; the page check keeps the list
  // from being rebuilt when that page is not the one shown.
  connect(FSeriesCombo, &QComboBox::currentIndexChanged, this, [this] {
    if (FPage == PageManuel)
      FillExtensions();
  });
  // itemChanged also fires for the flag changes made in ApplyCombinationRules, so that method
  // guards against re-entry with FApplyingRules.
  connect(FExtensionsList, &QListWidget::itemChanged, this, [this] { ApplyCombinationRules(); });
  FStack->addWidget(manual);

  // Properties.
  FProperties = new TProjectPropertiesFrame(FStack);
  FStack->addWidget(FProperties);

  // Summary.
  auto *summary = new QWidget(FStack);
  FSummaryLbl = new QLabel(summary);
  FSummaryLbl->setObjectName(QStringLiteral("SummaryLbl"));
  FSummaryLbl->setWordWrap(true);
  FSummaryLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FSummaryLbl->setTextFormat(Qt::PlainText);
  NeverTranslate(FSummaryLbl);
  auto *summaryLayout = new QVBoxLayout(summary);
  summaryLayout->addWidget(FSummaryLbl, 1);
  FStack->addWidget(summary);

  auto button = [this](const char *name, const char *text) {
    auto *b = new QPushButton(QString::fromLatin1(text), this);
    b->setObjectName(QLatin1String(name));
    // No button becomes the default merely by taking focus; UpdateButtons names the default
    // explicitly.
    b->setAutoDefault(false);
    return b;
  };
  FToStart = button("ToStartButton", QT_TR_NOOP("To &Start Page"));
  FToLast = button("ToLastButton", QT_TR_NOOP("To &Last Page"));
  FBack = button("BackButton", QT_TR_NOOP("&Last"));
  FNext = button("NextButton", QT_TR_NOOP("&Next"));
  FFinish = button("FinishButton", QT_TR_NOOP("&Go!"));
  FCancel = button("CancelButton", QT_TR_NOOP("&Cancel"));
  FHelp = button("HelpButton", QT_TR_NOOP("&Help"));
  // These two are hidden and have no slot connected.
  FToStart->hide();
  FToLast->hide();
  connect(FBack, &QPushButton::clicked, this, &TNewProjectWizard::GoBack);
  connect(FNext, &QPushButton::clicked, this, &TNewProjectWizard::GoNext);
  // After accept, the caller reads the result through ZEMOInfo, ProjectName and
  // ProjectDescription.
  connect(FFinish, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(FHelp, &QPushButton::clicked, this, &TNewProjectWizard::HelpRequested);

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(FHelp);
  buttons->addStretch();
  buttons->addWidget(FToStart);
  buttons->addWidget(FToLast);
  buttons->addWidget(FBack);
  buttons->addWidget(FNext);
  buttons->addWidget(FFinish);
  buttons->addWidget(FCancel);

  auto *right = new QVBoxLayout;
  right->addWidget(FTitle);
  right->addWidget(FSubtitle);
  right->addSpacing(8);
  right->addWidget(FStack, 1);
  auto *body = new QHBoxLayout;
  body->addWidget(FRoute);
  body->addLayout(right, 1);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addLayout(buttons);
}

QString TNewProjectWizard::ProjectName() const
{
  // Read live from the properties frame, so the value reflects whatever is in the field right now.
  return FProperties->FName()->text();
}

QString TNewProjectWizard::ProjectDescription() const
{
  return FProperties->FDescription()->toPlainText();
}

void TNewProjectWizard::showEvent(QShowEvent *event)
{
  TGTDialog::showEvent(event);
  // A spontaneous show, such as restoring from minimised, keeps the current page. Only a show made
  // by the program starts the wizard over.
  if (event->spontaneous())
    return;
  FProperties->ClearFields();
  FConfLbl->setText(tr("Attach a ZEMO to a serial interface of your computer, please.\r\n"
                       "With a correct configuration of your PC the current ZEMO with all extensions will be shown "
                       "after a short time of detection."));
  // Closes the page left at the end of the previous run: it stops its timer and, on the manual
  // page, stores its choice.
  LeavePage(FPage);
  // FPage is set directly because ShowPage returns early when the target already equals FPage, and
  // a rerun must re-enter the welcome page anyway.
  FPage = PageWelcome;
  FStack->setCurrentIndex(PageWelcome);
  EnterPage(PageWelcome);
  UpdateButtons();
  UpdateRoute();
}

void TNewProjectWizard::closeEvent(QCloseEvent *event)
{
  FDetectionPossible.stop();
  FCheckAutomation.stop();
  TGTDialog::closeEvent(event);
}

void TNewProjectWizard::ShowPage(TPage page)
{
  // Re-entering the current page would restart its timers and clear FInfo, so it is skipped.
  if (page == FPage)
    return;
  // LeavePage has to run while FPage still names the old page, before EnterPage fills the new one
  // from what was saved.
  LeavePage(FPage);
  FPage = page;
  FStack->setCurrentIndex(page);
  EnterPage(page);
  UpdateButtons();
  UpdateRoute();
}

void TNewProjectWizard::GoNext()
{
  // On the properties page the title is highlighted and focused before the check, and a blank or
  // all-space name keeps the wizard on this page.
  if (FPage == PageProperties) {
    FProperties->HighlightTitle();
    FProperties->FName()->setFocus();
    if (FProperties->FName()->text().trimmed().isEmpty())
      return;
    FProperties->ApplyTitleFilter();
  }
  // Skips pages switched off in FEnabled. With the automatic route, Next from Automatic jumps over
  // Manual straight to Properties.
  for (int p = FPage + 1; p < PageCount; ++p)
    if (FEnabled[p]) {
      ShowPage(TPage(p));
      return;
    }
}

void TNewProjectWizard::GoBack()
{
  // Mirrors GoNext, without the name check, walking down to the nearest enabled page.
  for (int p = FPage - 1; p >= 0; --p)
    if (FEnabled[p]) {
      ShowPage(TPage(p));
      return;
    }
}

void TNewProjectWizard::EnterPage(TPage page)
{
  switch (page) {
  case PageWelcome:
    FCheckAutomation.stop();
    FDetectionPossible.start();
    // Evaluated at once, so the radio buttons are right before the first one-second tick.
    EvaluateDetectionPossible();
    // Automatic detection is the first choice whenever it can work.
    if (FAutomatic->isEnabled())
      FAutomatic->setChecked(true);
    else
      FManual->setChecked(true);
    // Called explicitly because setChecked on a button that is already checked emits no toggled,
    // and FEnabled would then stay as it was.
    SelectRoute(FAutomatic->isChecked());
    break;
  case PageAutomatic: {
    FInfo->Clear();
    const TZEMOInfo *live = FEngine.ZEMOInfo();
    // When the link already knows a controller with a serial number of at least 0, a 5 ms poll
    // shows it almost at once. Otherwise a new detection is requested and polled every second with
    // the busy bar shown.
    if (live->SeriesCode() != bdUnknown && live->SerialNo() >= 0) {
      FCheckAutomation.setInterval(5);
      FWaitingBar->hide();
    } else {
      FEngine.DetectNewZEMO();
      FCheckAutomation.setInterval(1000);
      FWaitingBar->show();
    }
    // Next stays disabled until CheckAutomationTick has copied a detected controller.
    FNext->setEnabled(false);
    FCheckAutomation.start();
    break;
  }
  case PageManuel: {
    FInfo->Clear();
    // The blocker keeps setCurrentIndex from firing the combo's lambda, which would call
    // FillExtensions a second time, since FPage already equals PageManuel here.
    QSignalBlocker block(FSeriesCombo);
    FSeriesCombo->setCurrentIndex(0);
    FillExtensions();
    break;
  }
  case PageProperties:
    FProperties->ResetTitleColours();
    // Series and extensions come from FInfo, which either the detection or LeavePage on the manual
    // page has filled.
    FProperties->FSeries()->setText(FInfo->Series());
    FProperties->FExtensions()->setText(FInfo->Extensions());
    FProperties->FCreated()->setText(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat) +
                                     QLatin1Char(' ') + UserDisplayName());
    FProperties->FName()->setFocus();
    break;
  case PageFinished:
    // The texts are read at the moment of entering, so any edits made on the properties page since
    // then appear only after leaving and re-entering.
    FSummaryLbl->setText(tr("Project: %1\r\nDescription: %2\r\n\r\nSeries: %3\r\nExtension(s): %4")
                           .arg(ProjectName(), ProjectDescription(), FInfo->Series(), FInfo->Extensions()));
    break;
  // PageCount is no real page; it is listed only so the switch covers every enum value.
  case PageCount:
    break;
  }
}

void TNewProjectWizard::LeavePage(TPage page)
{
  switch (page) {
  case PageWelcome:
    FDetectionPossible.stop();
    break;
  case PageAutomatic:
    FCheckAutomation.stop();
    break;
  case PageManuel: {
    // The checked names are joined with a trailing space each; checking IPWM2 and POW2 stores
    // "IPWM2 POW2 ".
    FInfo->SetSeries(FSeriesCombo->currentText());
    QString extensions;
    for (const QString &name : CheckedExtensions())
      extensions += name + QLatin1Char(' ');
    FInfo->SetExtensions(extensions);
    break;
  }
  default:
    break;
  }
}

void TNewProjectWizard::EvaluateDetectionPossible()
{
  // While the link blocks online access, automatic detection is disabled and manual is forced. The
  // re-enable branch runs only on the change back, so a manual choice made while automatic is
  // available is not overwritten every second.
  if (FEngine.OnlineBlocked()) {
    FAutomatic->setEnabled(false);
    FManual->setChecked(true);
  } else if (!FAutomatic->isEnabled()) {
    FAutomatic->setEnabled(true);
    FAutomatic->setChecked(true);
  }
}

void TNewProjectWizard::SelectRoute(bool automatic)
{
  // Exactly one of the two middle pages is enabled at any time; UpdateRoute repaints the map to
  // match.
  FEnabled[PageAutomatic] = automatic;
  FEnabled[PageManuel] = !automatic;
  UpdateRoute();
}

void TNewProjectWizard::CheckAutomationTick()
{
  const TZEMOInfo *live = FEngine.ZEMOInfo();
  // Keeps polling while the series is unknown or the serial number is below -1.
  if (live->SeriesCode() == bdUnknown || live->SerialNo() < -1)
    return;
  // The live info is copied, so later changes on the link do not alter the wizard's result.
  FInfo->Assign(*live);
  FCheckAutomation.stop();
  FWaitingBar->hide();
  FConfLbl->setText(tr("Configuration detected: \r\n\r\nSeries: %1\r\n\r\nExtension(s): %2\r\n\r\nSerial No.: %3\r\n\r\nSoftware: %4")
                      .arg(FInfo->Series(), FInfo->Extensions())
                      .arg(FInfo->SerialNo())
                      .arg(DateTimeText(FInfo->GeneratedDate())));
  FNext->setEnabled(true);
}

QStringList TNewProjectWizard::ExtensionNames(TConfiguration &configuration, const QString &series)
{
  QStringList names;
  TConfigDevices &devices = configuration.GetDevices();
  for (qsizetype i = 0; i < devices.Count(); ++i) {
    const TConfigDevice *device = devices.Items(i);
    // A device is included when its series is a prefix of the chosen one, so "ZEMO4/3" also
    // collects devices of series "ZEMO4". Devices with no series are skipped.
    if (device->Series().isEmpty() || !series.startsWith(device->Series()))
      continue;
    // Models are chosen as the series, never as a board. A model's device
    // name carries "_" for "/" (ZEMO4_4); a board's name may hold "_" of its
    // own (PP_CODE1), so the name is asked whether it names a model.
    if (device->Name() == device->Series() || IsModelName(device->Name()))
      continue;
    names << device->Name();
  }
  // Sorted so the list order does not depend on the catalogue's order.
  names.sort();
  return names;
}

QStringList TNewProjectWizard::DisabledExtensions(const QString &series, const QStringList &names, const QStringList &checked)
{
  // Series without rules disable nothing.
  if (!HasCombinationRules(series))
    return {};
  QStringList disabled;
  // With nothing checked, only IPWM2, PWM2 and POW1 can be chosen first; every other listed board
  // is disabled.
  if (checked.isEmpty()) {
    static const QStringList firstChoices{QStringLiteral("IPWM2"), QStringLiteral("PWM2"), QStringLiteral("POW1")};
    for (const QString &name : names)
      if (!firstChoices.contains(name))
        disabled << name;
    return disabled;
  }
  // Boards that share a slot: one of each pair only.
  static const QList<QPair<QString, QString>> partners{
    {QStringLiteral("IPWM2"), QStringLiteral("PWM1")}, {QStringLiteral("PWM1"), QStringLiteral("IPWM2")},
    {QStringLiteral("PWM2"), QStringLiteral("POW2")},  {QStringLiteral("POW2"), QStringLiteral("PWM2")},
    {QStringLiteral("IPWM1"), QStringLiteral("POW1")}, {QStringLiteral("POW1"), QStringLiteral("IPWM1")},
  };
  // Each checked board disables its partner if that partner is listed: checking IPWM2 disables
  // PWM1, and any board that has no checked partner becomes selectable.
  for (const auto &pair : partners)
    if (checked.contains(pair.first) && names.contains(pair.second) && !disabled.contains(pair.second))
      disabled << pair.second;
  return disabled;
}

void TNewProjectWizard::FillExtensions()
{
  // The flag keeps the itemChanged signals from each setCheckState below from running the rules
  // once per item.
  FApplyingRules = true;
  FExtensionsList->clear();
  // A detected or saved extension string wins over the properties frame's field. Names are split
  // on spaces, so the trailing space written by LeavePage does no harm.
  const QString wanted = !FInfo->Extensions().trimmed().isEmpty() ? FInfo->Extensions() : FProperties->FExtensions()->text();
  const QStringList preset = wanted.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (const QString &name : ExtensionNames(FConfiguration, FSeriesCombo->currentText())) {
    auto *item = new QListWidgetItem(name, FExtensionsList);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    item->setCheckState(preset.contains(name) ? Qt::Checked : Qt::Unchecked);
  }
  FApplyingRules = false;
  // The rules run once, over the complete list.
  ApplyCombinationRules();
}

QStringList TNewProjectWizard::CheckedExtensions() const
{
  QStringList checked;
  for (int i = 0; i < FExtensionsList->count(); ++i)
    if (FExtensionsList->item(i)->checkState() == Qt::Checked)
      checked << FExtensionsList->item(i)->text();
  return checked;
}

void TNewProjectWizard::ApplyCombinationRules()
{
  // Setting flags below emits itemChanged, which would call this method again.
  if (FApplyingRules)
    return;
  const QString series = FSeriesCombo->currentText();
  if (!HasCombinationRules(series))
    return;
  FApplyingRules = true;
  QStringList names;
  for (int i = 0; i < FExtensionsList->count(); ++i)
    names << FExtensionsList->item(i)->text();
  const QStringList disabled = DisabledExtensions(series, names, CheckedExtensions());
  for (int i = 0; i < FExtensionsList->count(); ++i) {
    QListWidgetItem *item = FExtensionsList->item(i);
    // A disabled item keeps its check state and stays checkable; it only loses ItemIsEnabled, so
    // the user cannot toggle it.
    const Qt::ItemFlags flags = Qt::ItemIsUserCheckable | (disabled.contains(item->text()) ? Qt::NoItemFlags : Qt::ItemIsEnabled);
    item->setFlags(flags);
  }
  FApplyingRules = false;
}

void TNewProjectWizard::UpdateButtons()
{
  const bool first = FPage == PageWelcome;
  const bool last = FPage == PageFinished;
  FBack->setVisible(!first);
  FNext->setVisible(!last);
  FFinish->setVisible(last);
  // Only the automatic page holds Next back until detection succeeds; every other page re-enables
  // it.
  if (FPage != PageAutomatic)
    FNext->setEnabled(true);
  (last ? FFinish : FNext)->setDefault(true);
}

void TNewProjectWizard::UpdateRoute()
{
  // Bounded by both counts, so a map with fewer items than pages is not overrun.
  for (int i = 0; i < FRoute->count() && i < PageCount; ++i) {
    QListWidgetItem *item = FRoute->item(i);
    QFont font = item->font();
    font.setBold(i == FPage);
    item->setFont(font);
    // Pages skipped by the chosen route are drawn in a muted blue instead of white.
    item->setForeground(FEnabled[i] ? QColor(Qt::white) : QColor(0x8c, 0xa0, 0xc0));
    item->setText((i == FPage ? QStringLiteral("\u25B6 ") : QStringLiteral("   ")) + PageText(PageTexts[i].Title));
  }
  // The map is as wide as its longest title in bold, whatever the language.
  QFont bold = FRoute->font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  int widest = 0;
  for (int i = 0; i < PageCount; ++i)
    widest = std::max(widest, metrics.horizontalAdvance(QStringLiteral("\u25B6 ") + PageText(PageTexts[i].Title)));
  // Width is the bold width of the widest marked title plus the margin, but at least 140 px.
  FRoute->setFixedWidth(std::max(MinRouteWidth, widest + RouteMargin));
  FTitle->setText(PageText(PageTexts[FPage].Title));
  FSubtitle->setText(PageText(PageTexts[FPage].Subtitle));
}

void TNewProjectWizard::LanguageChange()
{
  TGTDialog::LanguageChange();
  // Rebuilds the route texts, title and width in the new language after the base class has
  // retranslated the form.
  UpdateRoute();
}
