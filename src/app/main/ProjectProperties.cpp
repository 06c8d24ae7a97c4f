/*
 * Runs the project properties dialog over a TProject, the live controller info and the parameter
 * set. Open copies the project's values into the Project and More Details tabs, and callers read
 * the edited values through the getters after Apply; the dialog itself writes nothing back to the
 * project. The Overview tab is a read-only tree built from three property lists. RebuildOverview
 * creates its lines, and RefreshOverview rewrites only their values, once a second while that tab
 * is shown. Hiding the dialog stops the timer and empties the tree.
 */
#include "app/main/ProjectProperties.h"

#include "app/main/FileDialogs.h"
#include "app/main/ProjectPropertiesFrame.h"
#include "model/Parameters.h"
#include "plc/OpcsFiles.h"
#include "model/ZEMOInfo.h"
#include "project/Project.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Index of the Overview tab, the third tab the constructor adds; reordering the tabs must keep
// this in step.
constexpr int OverviewPage = 2;

// One row of an edit and its browse button, where the edit takes all extra width. The widgets are
// reparented when the row is added to the installed form.
QHBoxLayout *FileRow(QLineEdit *edit, QToolButton *button)
{
  auto *row = new QHBoxLayout;
  row->addWidget(edit, 1);
  row->addWidget(button);
  button->setText(QStringLiteral("…"));
  return row;
}

} // namespace

TProjectProperties::TProjectProperties(TProject &project, TZEMOInfo &live, TParameters &parameters,
                                       TFileDialogService &dialogs, QWidget *parent)
  : TGTDialog(parent)
  , FProject(project)
  , FLive(live)
  , FParameters(parameters)
  , FDialogs(dialogs)
  , FPages(new QTabWidget(this))
  , FContent(new TProjectPropertiesFrame)
  , FPcdEdit(new QLineEdit)
  , FPcdBrowse(new QToolButton)
  , FPceVarsEdit(new QLineEdit)
  , FPceVarsBrowse(new QToolButton)
  , FInspector(new QTreeWidget)
  , FRefresh(new QTimer(this))
  , FApplyButton(new QPushButton(QStringLiteral(QT_TR_NOOP("&Apply")), this))
  , FCancelButton(new QPushButton(QStringLiteral(QT_TR_NOOP("&Cancel")), this))
{
  setObjectName(QStringLiteral("ProjectProperties"));
  setWindowTitle(QStringLiteral(QT_TR_NOOP("Project Properties")));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setMinimumSize(302, 319);
  // Room for the overview's values beside their names.
  resize(440, 400);

  FContent->setObjectName(QStringLiteral("Content"));
  FPages->setObjectName(QStringLiteral("PageControl"));
  FPages->addTab(FContent, QStringLiteral(QT_TR_NOOP("Project")));

  // The More Details page holds the two PLC file paths; both edits feed Changed, so editing a path
  // enables Apply.
  auto *details = new QWidget;
  details->setObjectName(QStringLiteral("DetailsPage"));
  auto *form = new QFormLayout(details);
  FPcdEdit->setObjectName(QStringLiteral("FPcdFilenameEdit"));
  FPcdBrowse->setObjectName(QStringLiteral("PcdBrowse"));
  FPceVarsEdit->setObjectName(QStringLiteral("FPceVarsFilenameEdit"));
  FPceVarsBrowse->setObjectName(QStringLiteral("PceVarsBrowse"));
  form->addRow(QStringLiteral(QT_TR_NOOP("Pcd File:")), FileRow(FPcdEdit, FPcdBrowse));
  form->addRow(QStringLiteral(QT_TR_NOOP("PceVars File:")), FileRow(FPceVarsEdit, FPceVarsBrowse));
  FPages->addTab(details, QStringLiteral(QT_TR_NOOP("More Details")));

  FInspector->setObjectName(QStringLiteral("Inspector"));
  FInspector->setColumnCount(2);
  FInspector->setHeaderLabels({QStringLiteral(QT_TR_NOOP("Property")), QStringLiteral(QT_TR_NOOP("Value"))});
  FInspector->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FInspector->setSelectionMode(QAbstractItemView::SingleSelection);
  FInspector->setAlternatingRowColors(true);
  FInspector->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  FPages->addTab(FInspector, QStringLiteral(QT_TR_NOOP("Overview")));

  FRefresh->setObjectName(QStringLiteral("Refresh"));
  FRefresh->setInterval(1000);

  FApplyButton->setObjectName(QStringLiteral("ApplyButton"));
  FApplyButton->setDefault(true);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  auto *buttons = new QHBoxLayout;
  buttons->setObjectName(QStringLiteral("Buttons"));
  buttons->addStretch(1);
  buttons->addWidget(FApplyButton);
  buttons->addWidget(FCancelButton);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(FPages, 1);
  layout->addLayout(buttons);

  // The filter makes Enter in the multi-line description act as Apply (see eventFilter).
  FContent->FDescription()->installEventFilter(this);
  connect(FContent->FName(), &QLineEdit::textChanged, this, &TProjectProperties::Changed);
  connect(FContent->FDescription(), &QPlainTextEdit::textChanged, this, &TProjectProperties::Changed);
  connect(FPceVarsEdit, &QLineEdit::textChanged, this, &TProjectProperties::Changed);
  connect(FPcdEdit, &QLineEdit::textChanged, this, &TProjectProperties::Changed);
  connect(FPcdBrowse, &QToolButton::clicked, this, &TProjectProperties::ChoosePcd);
  connect(FPceVarsBrowse, &QToolButton::clicked, this, &TProjectProperties::ChoosePceVars);
  connect(FPages, &QTabWidget::currentChanged, this, &TProjectProperties::PageChanged);
  connect(FRefresh, &QTimer::timeout, this, &TProjectProperties::RefreshOverview);
  connect(FApplyButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
  TranslateForm();
}

void TProjectProperties::Open()
{
  // FFilling keeps Changed from enabling Apply while the fields load, since each setText below can
  // emit textChanged.
  FFilling = true;
  FContent->FName()->setText(FProject.Name());
  // Reapplies the title rules to the loaded name, so the field's highlight and filtering match it
  // on each showing.
  FContent->ApplyTitleFilter();
  FContent->FDescription()->setPlainText(FProject.Description());
  FContent->FSeries()->setText(FProject.ZEMO().Series());
  FContent->FExtensions()->setText(FProject.ZEMO().Extensions());
  FContent->FCreated()->setText(FProject.Created());
  FContent->FChanged()->setText(FProject.Changed());
  FPcdEdit->setText(FProject.PcdFileName());
  FPceVarsEdit->setText(FProject.PceVarsFileName());
  // Each showing starts on the Project tab, so the overview timer starts only once the user picks
  // the Overview tab.
  FPages->setCurrentIndex(0);
  RebuildOverview();
  FFilling = false;
  // Apply starts disabled; only an edit after loading enables it.
  FApplyButton->setEnabled(false);
  // Shows the dialog window-modal and returns at once; the values are read once it is accepted.
  open();
}

QString TProjectProperties::ProjectName() const { return FContent->FName()->text(); }
QString TProjectProperties::ProjectDescription() const { return FContent->FDescription()->toPlainText(); }
// Both paths come back trimmed, so "  a.pcd " is returned as "a.pcd".
QString TProjectProperties::PcdFileName() const { return FPcdEdit->text().trimmed(); }
QString TProjectProperties::PceVarsFileName() const { return FPceVarsEdit->text().trimmed(); }

void TProjectProperties::Changed()
{
  // Apply is enabled only while the title is non-empty, so clearing the title disables it even
  // after other edits.
  if (!FFilling)
    FApplyButton->setEnabled(!FContent->FName()->text().isEmpty());
}

bool TProjectProperties::eventFilter(QObject *watched, QEvent *event)
{
  // Enter applies the dialog instead of starting a new line.
  if (watched == FContent->FDescription() && event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (FApplyButton->isEnabled())
        FApplyButton->click();
      // Consumed even when Apply is disabled, so Enter never inserts a line break in the
      // description.
      return true;
    }
  }
  // Every other key, and every other watched object, takes the base filter's path.
  return TGTDialog::eventFilter(watched, event);
}

void TProjectProperties::ChoosePcd()
{
  // The current path seeds the dialog; an empty answer means the user cancelled, and the field is
  // left as it was.
  const QString chosen = FDialogs.Ask(TFileDialog::PcdOpen, PcdFileName());
  if (chosen.isEmpty())
    return;
  // Setting the text goes through textChanged, so Apply follows the same rules as typing.
  FPcdEdit->setText(QDir::toNativeSeparators(chosen));
  // A compiled program without its variables list: the environment's dump
  // tool makes the list beside the program. It runs on its own; the list is
  // read when the project takes it after Apply.
  if (!QFileInfo::exists(chosen) || (!PceVarsFileName().isEmpty() && QFileInfo::exists(PceVarsFileName())))
    return;
  // With no callback or an empty directory, no dump is attempted.
  const QString tools = FToolsDirectory ? FToolsDirectory() : QString();
  if (tools.isEmpty())
    return;
  // Reached only when the variables field is empty or names a missing file; a result from the dump
  // tool puts its path there, otherwise the field keeps its value.
  if (const auto variables = TOpenPCSFiles::DumpVariables(tools, chosen))
    FPceVarsEdit->setText(QDir::toNativeSeparators(variables->Path()));
}

void TProjectProperties::ChoosePceVars()
{
  const QString chosen = FDialogs.Ask(TFileDialog::PceVarsOpen, PceVarsFileName());
  if (!chosen.isEmpty())
    FPceVarsEdit->setText(QDir::toNativeSeparators(chosen));
}

void TProjectProperties::PageChanged()
{
  // The overview follows the controller only while somebody looks at it.
  if (FPages->currentIndex() == OverviewPage && isVisible()) {
    RefreshOverview();
    // The immediate refresh fills the lines at once, and the timer repeats it every second.
    FRefresh->start();
  } else {
    // Any other tab, or a hidden dialog, stops the timer so the three objects are not read in the
    // background.
    FRefresh->stop();
  }
}

void TProjectProperties::hideEvent(QHideEvent *event)
{
  FRefresh->stop();
  // With the tree emptied, the next refresh finds no categories and rebuilds them.
  FInspector->clear();
  TGTDialog::hideEvent(event);
}

// --- overview ----------------------------------------------------------------------

TProjectProperties::TPropertyList TProjectProperties::ProjectProperties(const TProject &project)
{
  // The order of these entries is the order of the overview's lines. RefreshOverview matches
  // values to lines by position, so entries are added or reordered only here.
  return {
    {QStringLiteral("Name"), project.Name()},
    {QStringLiteral("Description"), project.Description()},
    {QStringLiteral("Filename"), QDir::toNativeSeparators(project.Filename())},
    {QStringLiteral("PcdFileName"), QDir::toNativeSeparators(project.PcdFileName())},
    {QStringLiteral("PceVarsFileName"), QDir::toNativeSeparators(project.PceVarsFileName())},
    {QStringLiteral("BloadHFileName"), QDir::toNativeSeparators(project.BloadHFileName())},
    {QStringLiteral("BslFileName"), QDir::toNativeSeparators(project.BslFileName())},
    {QStringLiteral("Series"), project.ZEMO().Series()},
    {QStringLiteral("Extensions"), project.ZEMO().Extensions()},
    {QStringLiteral("Created"), project.Created()},
    {QStringLiteral("Changed"), project.Changed()},
    {QStringLiteral("Saved"), project.IsSaved()},
    {QStringLiteral("ReadOnly"), project.IsReadOnly()},
  };
}

TProjectProperties::TPropertyList TProjectProperties::ZEMOProperties(const TZEMOInfo &info)
{
  // All three sub-records must exist: the pointers are dereferenced directly.
  const TPLCInfo &plc = *info.PLCInfo();
  const TBaseDeviceInfo &base = *info.BaseDeviceInfo();
  const TCANInfo &can = *info.CANInfo();
  return {
    {QStringLiteral("Series"), info.Series()},
    {QStringLiteral("Extensions"), info.Extensions()},
    {QStringLiteral("SerialNo"), info.SerialNo()},
    {QStringLiteral("DokuManName"), info.DokuManName()},
    {QStringLiteral("PLCInfo.Project"), plc.Project()},
    {QStringLiteral("PLCInfo.Resource"), plc.Resource()},
    {QStringLiteral("PLCInfo.Cycles"), plc.Cycles()},
    {QStringLiteral("PLCInfo.OccupiedMemory"), plc.OccupiedMemory()},
    {QStringLiteral("PLCInfo.AvailableMemory"), plc.AvailableMemory()},
    {QStringLiteral("BaseDeviceInfo.UPoti"), base.UPoti()},
    {QStringLiteral("BaseDeviceInfo.UBat"), base.UBat()},
    {QStringLiteral("BaseDeviceInfo.EmergencyStop"), base.EmergencyStop()},
    {QStringLiteral("BaseDeviceInfo.LastReset"), base.LastReset()},
    {QStringLiteral("BaseDeviceInfo.OperatingHours"), base.OperatingHours()},
    {QStringLiteral("CANInfo.Baud"), CANBaudRateName(can.Baud())},
    {QStringLiteral("CANInfo.Address"), can.Address()},
    {QStringLiteral("CANInfo.Node"), can.Node()},
    {QStringLiteral("CANInfo.Error"), can.Error()},
    {QStringLiteral("CANInfo.IIst"), can.IIst()},
    {QStringLiteral("CANInfo.PRM"), can.PRM()},
    {QStringLiteral("CANInfo.FRQ"), can.FRQ()},
    {QStringLiteral("CANInfo.RS3"), can.RS3()},
  };
}

TProjectProperties::TPropertyList TProjectProperties::ParameterProperties(const TParameters &parameters)
{
  // Paths here and in the project list are shown with the platform's separators, so "C:/a/b.pcd"
  // reads "C:\a\b.pcd" on Windows.
  return {
    {QStringLiteral("DefaultFileName"), QDir::toNativeSeparators(parameters.DefaultFileName())},
    {QStringLiteral("PceVarCount"), parameters.PceVarCount()},
    {QStringLiteral("UnsavedToEEPROM"), parameters.UnsavedToEEPROM()},
  };
}

void TProjectProperties::ShowValue(QTreeWidgetItem &item, const QVariant &value)
{
  // Goes by the variant's exact type: only a bool becomes a check box, and numbers and strings go
  // through toString.
  if (value.typeId() == QMetaType::Bool) {
    // The text column is emptied so that a check box never sits beside a stale text value.
    item.setText(1, QString());
    item.setCheckState(1, value.toBool() ? Qt::Checked : Qt::Unchecked);
    // Shown, not editable: the inspector is read-only.
    item.setFlags(item.flags() & ~Qt::ItemIsUserCheckable);
  } else {
    item.setText(1, value.toString());
  }
}

QTreeWidgetItem *TProjectProperties::Category(const QString &title, const TPropertyList &properties)
{
  // Each call appends a top-level item after those already there, so the order of calls fixes each
  // category's index.
  auto *category = new QTreeWidgetItem(FInspector, {title});
  QFont bold = category->font(0);
  bold.setBold(true);
  category->setFont(0, bold);
  category->setFirstColumnSpanned(true);
  for (const auto &[name, value] : properties) {
    auto *item = new QTreeWidgetItem(category, {name});
    ShowValue(*item, value);
  }
  category->setExpanded(true);
  return category;
}

void TProjectProperties::RebuildOverview()
{
  // The categories are created in the order RefreshOverview indexes them: 0 project, 1 controller,
  // 2 parameters.
  FInspector->clear();
  Category(tr("Project"), ProjectProperties(FProject));
  Category(tr("ZEMO"), ZEMOProperties(FLive));
  Category(tr("Parameter"), ParameterProperties(FParameters));
}

void TProjectProperties::RefreshOverview()
{
  // A tree that does not hold exactly three categories, as after hideEvent cleared it, is rebuilt
  // instead of updated.
  if (FInspector->topLevelItemCount() != 3) {
    RebuildOverview();
    return;
  }
  // Updating values in place keeps the selection, expansion and scroll position that a rebuild
  // would lose.
  const TPropertyList lists[] = {ProjectProperties(FProject), ZEMOProperties(FLive), ParameterProperties(FParameters)};
  for (int c = 0; c < 3; ++c) {
    QTreeWidgetItem *category = FInspector->topLevelItem(c);
    // Bounded by both counts, so if a list grew or shrank since the rebuild, only the shared lines
    // are updated; with 22 controller lines and 22 children, child i takes entry i.
    for (int i = 0; i < category->childCount() && i < lists[c].size(); ++i)
      ShowValue(*category->child(i), lists[c][i].second);
  }
}
