/*
 * Edits a catalogue's devices, their terminal blocks and their pins as a three-level tree under
 * one root node. Each node stores the address of the catalogue object it shows. Selecting a node
 * loads that object into one of three panels. Field edits only enable Apply; Commit then writes
 * the panel back to the object, either when Apply is pressed or before the selection moves on, and
 * asks first when AutoCommit is off. Add, Delete, Move and Copy change the catalogue and the tree
 * side by side. FFilling stays set while code fills the fields, so the change handlers ignore
 * those updates.
 */
#include "app/views/ConfigPins.h"

#include "catalogue/CatalogueTexts.h"
#include "catalogue/Configuration.h"
#include "platform/UserPrompts.h"
#include "tagstream/BelBinaryError.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// KindRole holds the node's TNodeKind as an int, and ObjectRole holds the raw address of the
// catalogue object behind it, both in column 0.
constexpr int KindRole = Qt::UserRole;
constexpr int ObjectRole = Qt::UserRole + 1;

// What a newly chosen connection type is usually described with: indexes
// into the connection data, name and note tables, and the PLC address.
struct TTypeDefaults {
  // Compared with the connection type combo's row index in TypeChosen, so row order and enum
  // values must agree.
  TConnectionType Type;
  int Data;
  int Name;
  int Note;
  // An empty string clears the PLC field when the type is chosen.
  const char *PLCAddress;
};

// TypeChosen scans this table and uses the first entry whose Type matches. A type with no entry
// leaves the data, name, note and PLC fields as they are. Data, Name and Note are row indexes into
// the combos that FillLists fills from the catalogue tables.
const TTypeDefaults TypeDefaults[] = {
  {ctDigitalInput, 3, 6, 0, "%IB"},
  {ctAnalogInput, 7, 11, 0, "%IW"},
  {ctDigitalOutput, 11, 0, 0, "%QB"},
  {ctFrequencyInput, 3, 10, 3, "%IB"},
  {ctPropValve, 1, 4, 1, ""},
  {ctRS232, 0, 3, 0, ""},
  {ctCAN, 8, 12, 0, ""},
  {ctGND, 5, 1, 0, ""},
  {ctEmergencyStop, 3, 7, 0, "%IB3.7"},
  {ctProgrammable, 14, 9, 0, ""},
  {ctMeasurementInput, 2, 5, 0, ""},
  {ctPowerSupply, 4, 2, 0, ""},
  {ctSensorSupply, 6, 8, 0, ""},
  {ctTransistorOutput, 17, 0, 0, "%QB"},
  {ctDigitalPWMOutput, 15, 14, 0, "%QB"},
  {ctRelayOutput, 16, 0, 0, "%QB"},
};

// Reverses MakeNode's cast. The caller must choose T from KindOf, because nothing checks that T
// matches the node kind. A null item gives null.
template <class T>
T *ObjectOf(const QTreeWidgetItem *item)
{
  return item ? reinterpret_cast<T *>(item->data(0, ObjectRole).value<quintptr>()) : nullptr;
}

// The node refers to the object but does not own it, so the object must outlive the node. Delete
// and closeEvent drop or clear nodes around catalogue changes for this reason. With a null parent
// the item is free-standing, and BuildTree adds it as the top-level item.
QTreeWidgetItem *MakeNode(QTreeWidgetItem *parent, TConfigPins::TNodeKind kind, const void *object, const QString &text)
{
  auto *item = new QTreeWidgetItem(parent, {text});
  item->setData(0, KindRole, int(kind));
  item->setData(0, ObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
  return item;
}

// AdjustToMinimumContentsLengthWithIcon with a length of 24 sizes the combo to 24 characters, not
// to its longest catalogue text, so long entries do not widen the form.
QComboBox *ListCombo(const char *name, QWidget *parent)
{
  auto *combo = new QComboBox(parent);
  combo->setObjectName(QLatin1String(name));
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo->setMinimumContentsLength(24);
  return combo;
}

} // namespace

TConfigPins::TConfigPins(TConfiguration &catalogue, IUserPrompts &prompts, QWidget *parent)
  : TGTForm(parent)
  , FCatalogue(catalogue)
  , FPrompts(prompts)
  , FTree(new QTreeWidget)
  , FRightBox(new QGroupBox)
  , FDevicePanel(new QWidget)
  , FTBlockPanel(new QWidget)
  , FPinPanel(new QWidget)
{
  setObjectName(QStringLiteral("ConfigPins"));
  setWindowTitle(QStringLiteral(QT_TR_NOOP("Config Pinning")));

  // --- actions -------------------------------------------------------------------
  auto action = [this](QAction *&field, const char *name, const char *text, const QKeySequence &keys = {}) {
    // Only actions with a shortcut are added to the form. WidgetWithChildrenShortcut makes
    // Ctrl+Ins and Ctrl+Del fire only while focus is inside this form. The other actions are
    // reached through their buttons.
    field = new QAction(QString::fromLatin1(text), this);
    field->setObjectName(QLatin1String(name));
    if (!keys.isEmpty()) {
      field->setShortcut(keys);
      field->setShortcutContext(Qt::WidgetWithChildrenShortcut);
      addAction(field);
    }
  };
  action(FCpAdd, "CpAdd", QT_TR_NOOP("Add"), QKeySequence(Qt::CTRL | Qt::Key_Insert));
  action(FCpDelete, "CpDelete", QT_TR_NOOP("Delete"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
  action(FCpMoveUp, "CpMoveUp", QT_TR_NOOP("Up"));
  FCpMoveUp->setToolTip(QStringLiteral(QT_TR_NOOP("Move up")));
  action(FCpMoveDown, "CpMoveDown", QT_TR_NOOP("Down"));
  FCpMoveDown->setToolTip(QStringLiteral(QT_TR_NOOP("Move down")));
  action(FCpCopy, "CpCopy", QT_TR_NOOP("Copy"));
  FCpCopy->setToolTip(QStringLiteral(QT_TR_NOOP("Add new pin on basis of selected one.")));
  action(FCpApply, "CpApply", QT_TR_NOOP("&Apply"));
  FCpApply->setToolTip(QStringLiteral(QT_TR_NOOP("Apply changes.")));
  action(FCpClose, "CpClose", QT_TR_NOOP("&Close"));
  FCpClose->setToolTip(QStringLiteral(QT_TR_NOOP("Close without saving changes.")));
  // The tree commands start disabled; Select enables each one for the current node.
  for (QAction *a : {FCpAdd, FCpDelete, FCpMoveUp, FCpMoveDown, FCpCopy})
    a->setEnabled(false);

  // --- tree --------------------------------------------------------------------
  auto *pinning = new QGroupBox(QStringLiteral(QT_TR_NOOP("Pinning")));
  pinning->setObjectName(QStringLiteral("TreeBox"));
  FTree->setObjectName(QStringLiteral("Tree"));
  FTree->setHeaderHidden(true);
  // Node texts are never edited in place: NameTyped and PinUpdate mirror the panel fields into
  // them, and RestoreNodeText resets them from the stored objects.
  FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  NeverTranslate(FTree);
  auto *toolRow = new QHBoxLayout;
  // A tool button with a default action takes that action's text and tooltip and follows its
  // enabled state.
  auto tool = [pinning, toolRow](QAction *a, const char *name) {
    auto *button = new QToolButton(pinning);
    button->setObjectName(QLatin1String(name));
    button->setDefaultAction(a);
    toolRow->addWidget(button);
  };
  tool(FCpAdd, "AddButton");
  tool(FCpDelete, "DeleteButton");
  tool(FCpMoveUp, "MoveUpButton");
  tool(FCpMoveDown, "MoveDownButton");
  tool(FCpCopy, "CopyButton");
  toolRow->addStretch(1);
  FAutoCommit = new QCheckBox(QStringLiteral(QT_TR_NOOP("AutoCommit")), pinning);
  FAutoCommit->setObjectName(QStringLiteral("AutoCommit"));
  // While checked, Commit writes pending edits without asking when the selection moves, a node is
  // added, deleted, moved or copied, or the form closes.
  FAutoCommit->setChecked(true);
  auto *treeLayout = new QVBoxLayout(pinning);
  treeLayout->addLayout(toolRow);
  treeLayout->addWidget(FTree, 1);
  treeLayout->addWidget(FAutoCommit);

  // --- device panel --------------------------------------------------------------
  FDevicePanel->setObjectName(QStringLiteral("DevicePanel"));
  auto *deviceForm = new QFormLayout(FDevicePanel);
  FDevNameEdit = new QLineEdit(FDevicePanel);
  FDevNameEdit->setObjectName(QStringLiteral("FDevName"));
  FDevInternalEdit = new QLineEdit(FDevicePanel);
  FDevInternalEdit->setObjectName(QStringLiteral("FDevInternal"));
  FDevSeriesCombo = new QComboBox(FDevicePanel);
  FDevSeriesCombo->setObjectName(QStringLiteral("FDevSeries"));
  // Editable: a catalogue may name a series the list does not offer, and
  // committing another field must not lose it.
  FDevSeriesCombo->setEditable(true);
  FDevSeriesCombo->addItems({QStringLiteral("ZEMO4"), QStringLiteral("ZEMO2"), QStringLiteral("ZEMO16")});
  deviceForm->addRow(QStringLiteral(QT_TR_NOOP("Name:")), FDevNameEdit);
  deviceForm->addRow(QStringLiteral(QT_TR_NOOP("Intern:")), FDevInternalEdit);
  deviceForm->addRow(QStringLiteral(QT_TR_NOOP("Series:")), FDevSeriesCombo);

  // --- terminal block panel ------------------------------------------------------
  FTBlockPanel->setObjectName(QStringLiteral("TBlockPanel"));
  auto *blockForm = new QFormLayout(FTBlockPanel);
  FTBlockNameEdit = new QLineEdit(FTBlockPanel);
  FTBlockNameEdit->setObjectName(QStringLiteral("FTBlockName"));
  FTBlockPositionCombo = ListCombo("FTBlockPosition", FTBlockPanel);
  FTBlockDirectionCombo = ListCombo("FTBlockDirection", FTBlockPanel);
  blockForm->addRow(QStringLiteral(QT_TR_NOOP("Name:")), FTBlockNameEdit);
  blockForm->addRow(QStringLiteral(QT_TR_NOOP("Position:")), FTBlockPositionCombo);
  blockForm->addRow(QStringLiteral(QT_TR_NOOP("Direction:")), FTBlockDirectionCombo);

  // --- pin panel -----------------------------------------------------------------
  FPinPanel->setObjectName(QStringLiteral("PinPanel"));
  auto *pinForm = new QFormLayout(FPinPanel);
  FPinSpin = new QSpinBox(FPinPanel);
  FPinSpin->setObjectName(QStringLiteral("FPin"));
  // The pin number is shown but not edited here. Add gives a new pin the block's count, and Commit
  // writes the shown value back unchanged.
  FPinSpin->setReadOnly(true);
  FPinSpin->setButtonSymbols(QAbstractSpinBox::NoButtons);
  FPinSpin->setRange(0, 999);
  // Numbers of a few digits: narrow fields, like the parameter fields.
  FPinSpin->setMaximumWidth(110);
  FConnectionTypeCombo = ListCombo("FConnectionType", FPinPanel);
  FChannelSpin = new QSpinBox(FPinPanel);
  FChannelSpin->setObjectName(QStringLiteral("FChannel"));
  // The lower bound of -1 stands for "no channel", which ChannelChanged skips when filling address
  // defaults.
  FChannelSpin->setRange(-1, 63);
  FChannelSpin->setButtonSymbols(QAbstractSpinBox::NoButtons);
  FChannelSpin->setMaximumWidth(110);
  FPLCAddressEdit = new QLineEdit(FPinPanel);
  FPLCAddressEdit->setObjectName(QStringLiteral("FPLCAddress"));
  // Builds one panel row: the combo picks a catalogue text, and the narrow edit beside it holds
  // that entry's free parameter.
  auto paramRow = [this](QComboBox *&combo, QLineEdit *&param, const char *comboName, const char *paramName) {
    combo = ListCombo(comboName, FPinPanel);
    param = new QLineEdit(FPinPanel);
    param->setObjectName(QLatin1String(paramName));
    param->setMaximumWidth(110);
    auto *row = new QHBoxLayout;
    row->addWidget(combo, 1);
    row->addWidget(param);
    return row;
  };
  QHBoxLayout *dataRow = paramRow(FConnectionDataCombo, FConnectionDataParamEdit, "FConnectionData", "FConnectionDataParam");
  QHBoxLayout *nameRow = paramRow(FConnectionNameCombo, FConnectionNameParamEdit, "FConnectionName", "FConnectionNameParam");
  QHBoxLayout *noteRow = paramRow(FConnectionNoteCombo, FConnectionNoteParamEdit, "FConnectionNote", "FConnectionNoteParam");
  pinForm->addRow(QStringLiteral(QT_TR_NOOP("Pin:")), FPinSpin);
  pinForm->addRow(QStringLiteral(QT_TR_NOOP("Type:")), FConnectionTypeCombo);
  pinForm->addRow(QStringLiteral(QT_TR_NOOP("Channel:")), FChannelSpin);
  pinForm->addRow(QStringLiteral(QT_TR_NOOP("PLC:")), FPLCAddressEdit);
  pinForm->addRow(QStringLiteral(QT_TR_NOOP("Connection:")), dataRow);
  pinForm->addRow(QStringLiteral(QT_TR_NOOP("Description:")), nameRow);
  pinForm->addRow(QStringLiteral(QT_TR_NOOP("Remark:")), noteRow);
  auto *info = new QGroupBox(QStringLiteral(QT_TR_NOOP("Info")), FPinPanel);
  info->setObjectName(QStringLiteral("InfoBox"));
  FInfoLbl = new QLabel(info);
  FInfoLbl->setObjectName(QStringLiteral("InfoLbl"));
  FInfoLbl->setWordWrap(true);
  FInfoLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FInfoLbl->setTextInteractionFlags(Qt::TextSelectableByMouse);
  NeverTranslate(FInfoLbl);
  auto *infoLayout = new QVBoxLayout(info);
  infoLayout->addWidget(FInfoLbl);
  pinForm->addRow(info);

  // --- right side ------------------------------------------------------------------
  FRightBox->setObjectName(QStringLiteral("RightBox"));
  NeverTranslate(FRightBox);
  FApplyButton = new QPushButton(FRightBox);
  FApplyButton->setObjectName(QStringLiteral("ApplyButton"));
  FCancelButton = new QPushButton(FRightBox);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  FApplyButton->setEnabled(false);
  auto *rightLayout = new QVBoxLayout(FRightBox);
  // All three panels share the right box; Select hides them all and shows at most one.
  for (QWidget *panel : {FDevicePanel, FTBlockPanel, FPinPanel}) {
    panel->setParent(FRightBox);
    rightLayout->addWidget(panel);
  }
  rightLayout->addStretch(1);
  auto *buttons = new QHBoxLayout;
  buttons->setObjectName(QStringLiteral("Buttons"));
  buttons->addStretch(1);
  buttons->addWidget(FApplyButton);
  buttons->addWidget(FCancelButton);
  rightLayout->addLayout(buttons);

  auto *splitter = new QSplitter(this);
  splitter->setObjectName(QStringLiteral("TreeFrame"));
  splitter->addWidget(pinning);
  splitter->addWidget(FRightBox);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({260, 480});
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(splitter);

  // The buttons show their actions' texts and follow their enabled state.
  connect(FApplyButton, &QPushButton::clicked, FCpApply, &QAction::trigger);
  connect(FCancelButton, &QPushButton::clicked, FCpClose, &QAction::trigger);
  connect(FCpApply, &QAction::triggered, this, &TConfigPins::ApplyChanges);
  connect(FCpClose, &QAction::triggered, this, &TConfigPins::CloseHostWindow);
  connect(FCpAdd, &QAction::triggered, this, &TConfigPins::Add);
  connect(FCpDelete, &QAction::triggered, this, &TConfigPins::Delete);
  connect(FCpMoveUp, &QAction::triggered, this, [this] { Move(true); });
  connect(FCpMoveDown, &QAction::triggered, this, [this] { Move(false); });
  connect(FCpCopy, &QAction::triggered, this, &TConfigPins::CopyDevice);
  // Every change of the current item goes through Select, which commits the node being left before
  // loading the new one.
  connect(FTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
    if (!FSelecting)
      Select(item);
  });

  // textEdited fires only for typing, not for setText in Select, so loading a name never marks the
  // node changed.
  connect(FDevNameEdit, &QLineEdit::textEdited, this, &TConfigPins::NameTyped);
  connect(FTBlockNameEdit, &QLineEdit::textEdited, this, &TConfigPins::NameTyped);
  connect(FDevInternalEdit, &QLineEdit::textEdited, this, &TConfigPins::FieldChanged);
  connect(FDevSeriesCombo, &QComboBox::currentTextChanged, this, &TConfigPins::FieldChanged);
  // currentIndexChanged also fires when Select or FillLists set the index; the FFilling check in
  // FieldChanged keeps those from enabling Apply.
  connect(FTBlockPositionCombo, &QComboBox::currentIndexChanged, this, &TConfigPins::FieldChanged);
  connect(FTBlockDirectionCombo, &QComboBox::currentIndexChanged, this, &TConfigPins::FieldChanged);
  // activated fires only on a user choice, so loading a pin in Select never overwrites its data,
  // name and note with the type defaults.
  connect(FConnectionTypeCombo, &QComboBox::activated, this, &TConfigPins::TypeChosen);
  // valueChanged also fires on setValue in Select; ChannelChanged returns while FFilling is set.
  connect(FChannelSpin, &QSpinBox::valueChanged, this, &TConfigPins::ChannelChanged);
  for (QLineEdit *edit : {FPLCAddressEdit, FConnectionDataParamEdit, FConnectionNameParamEdit, FConnectionNoteParamEdit})
    connect(edit, &QLineEdit::textEdited, this, &TConfigPins::PinUpdate);
  for (QComboBox *combo : {FConnectionDataCombo, FConnectionNameCombo, FConnectionNoteCombo})
    connect(combo, &QComboBox::currentIndexChanged, this, &TConfigPins::PinUpdate);

  setFocusProxy(FTree);
  // The combos need their entries before BuildTree and Select can set row indexes in them.
  FillLists();
  BuildTree();
  // No node is selected yet, so no panel applies.
  for (QWidget *panel : {FDevicePanel, FTBlockPanel, FPinPanel})
    panel->hide();
  resize(820, 560);
  TranslateForm();
  // The buttons carry their actions' translated texts.
  FApplyButton->setText(FCpApply->text());
  FCancelButton->setText(FCpClose->text());
  FApplyButton->setToolTip(FCpApply->toolTip());
  FCancelButton->setToolTip(FCpClose->toolTip());
}

// A null item counts as the root, so callers that must tell the two apart also test the pointer,
// as Select does.
TConfigPins::TNodeKind TConfigPins::KindOf(const QTreeWidgetItem *item)
{
  return item ? TNodeKind(item->data(0, KindRole).toInt()) : nkRoot;
}

// --- tree and lists -------------------------------------------------------------

void TConfigPins::FillLists()
{
  // Clearing and refilling emit currentIndexChanged into FieldChanged and PinUpdate; the flag
  // keeps that from marking the node changed.
  FFilling = true;
  const auto fill = [](QComboBox *combo, TCatalogueTable table) {
    // The row chosen before the refill is chosen again, so a language change keeps each field's
    // value while its texts change.
    const int index = combo->currentIndex();
    combo->clear();
    combo->addItems(TCatalogueTexts::Texts(table));
    combo->setCurrentIndex(index);
  };
  fill(FTBlockPositionCombo, txTerminalBlockPos);
  fill(FTBlockDirectionCombo, txTerminalBlockDir);
  fill(FConnectionTypeCombo, txConnectionTypes);
  fill(FConnectionDataCombo, txConnectionData);
  fill(FConnectionNameCombo, txConnectionName);
  fill(FConnectionNoteCombo, txConnectionNote);
  // Translated from the catalogue's own tables, not from the window's texts.
  for (QComboBox *combo : {FTBlockPositionCombo, FTBlockDirectionCombo, FConnectionTypeCombo, FConnectionDataCombo,
                           FConnectionNameCombo, FConnectionNoteCombo})
    NeverTranslate(combo);
  FFilling = false;
}

// A pin numbered 3 reads as "3 - " followed by its DefaultName.
QString TConfigPins::PinText(const TPinInfo &pin)
{
  return QString::number(pin.Pin()) + QStringLiteral(" - ") + pin.DefaultName();
}

void TConfigPins::BuildTree()
{
  // Blocking signals keeps clear() from triggering Select, which would commit into the objects
  // behind the old nodes. FCurrent is reset because clear() deletes the node it pointed at.
  const QSignalBlocker block(FTree);
  FTree->clear();
  FCurrent = nullptr;
  // The root carries no object; LanguageChange re-translates its text.
  FRoot = MakeNode(nullptr, nkRoot, nullptr, tr("Devices"));
  FTree->addTopLevelItem(FRoot);
  TConfigDevices &devices = FCatalogue.Devices();
  for (qsizetype d = 0; d < devices.Count(); ++d)
    AddDeviceNode(devices.Items(d));
  FRoot->setExpanded(true);
}

// Builds a device's subtree in catalogue order, down to its pins. Add and CopyDevice use the
// returned node to select it.
QTreeWidgetItem *TConfigPins::AddDeviceNode(TConfigDevice *device)
{
  QTreeWidgetItem *node = MakeNode(FRoot, nkDevice, device, device->Name());
  for (qsizetype b = 0; b < device->Count(); ++b)
    AddBlockNode(node, device->Items(b));
  return node;
}

QTreeWidgetItem *TConfigPins::AddBlockNode(QTreeWidgetItem *deviceNode, TConfigTerminalBlock *block)
{
  QTreeWidgetItem *node = MakeNode(deviceNode, nkBlock, block, block->Name());
  for (qsizetype p = 0; p < block->Count(); ++p)
    AddPinNode(node, block->Items(p));
  return node;
}

QTreeWidgetItem *TConfigPins::AddPinNode(QTreeWidgetItem *blockNode, TPinInfo *pin)
{
  return MakeNode(blockNode, nkPin, pin, PinText(*pin));
}

// --- selection and commit -----------------------------------------------------------

void TConfigPins::Select(QTreeWidgetItem *item)
{
  // Commit runs while FCurrent still names the node being left, so pending edits reach that node's
  // object, or are dropped if the prompt is declined.
  Commit(false);
  for (QWidget *panel : {FDevicePanel, FTBlockPanel, FPinPanel})
    panel->hide();
  FCurrent = item;
  const TNodeKind kind = KindOf(item);
  QTreeWidgetItem *parent = item ? item->parent() : nullptr;
  // The root has no parent, so index stays 0 and neither move action is enabled for it.
  const int index = parent ? parent->indexOfChild(item) : 0;
  // Example: for the second of three pins the index is 1, so Up is enabled (1 > 0) and Down is
  // enabled (2 < 3). Copy applies only to devices, and Delete to everything but the root.
  FCpCopy->setEnabled(item != nullptr && kind == nkDevice);
  FCpMoveUp->setEnabled(parent != nullptr && index > 0);
  FCpMoveDown->setEnabled(parent != nullptr && index + 1 < parent->childCount());
  FCpAdd->setEnabled(item != nullptr);
  FCpDelete->setEnabled(item != nullptr && kind != nkRoot);
  switch (kind) {
  case nkRoot: FCpAdd->setToolTip(tr("Add Device")); break;
  case nkDevice: FCpAdd->setToolTip(tr("Add Terminalblock")); FCpDelete->setToolTip(tr("Delete Device")); break;
  case nkBlock: FCpAdd->setToolTip(tr("Add Pin")); FCpDelete->setToolTip(tr("Delete Terminalblock")); break;
  case nkPin: FCpAdd->setToolTip(tr("Add Pin")); FCpDelete->setToolTip(tr("Delete Pin")); break;
  }

  // FFilling is set while the panel loads, so the setText, setCurrentIndex and setValue signals
  // neither enable Apply nor recompute the pin.
  FFilling = true;
  if (item != nullptr && kind == nkDevice) {
    const TConfigDevice *device = ObjectOf<TConfigDevice>(item);
    FDevNameEdit->setText(device->Name());
    FDevInternalEdit->setText(device->InternalName());
    // findText gives -1 for a series the list lacks. setEditText then still shows the stored text,
    // so committing keeps it.
    FDevSeriesCombo->setCurrentIndex(FDevSeriesCombo->findText(device->Series()));
    FDevSeriesCombo->setEditText(device->Series());
    FDevicePanel->show();
  } else if (item != nullptr && kind == nkBlock) {
    const TConfigTerminalBlock *block = ObjectOf<TConfigTerminalBlock>(item);
    FTBlockNameEdit->setText(block->Name());
    FTBlockPositionCombo->setCurrentIndex(block->Position());
    FTBlockDirectionCombo->setCurrentIndex(block->Direction());
    FTBlockPanel->show();
  } else if (item != nullptr && kind == nkPin) {
    const TPinInfo *pin = ObjectOf<TPinInfo>(item);
    FPinSpin->setValue(pin->Pin());
    // The connection type's enum value is used directly as its row index, the same mapping
    // TypeChosen and PinFromFields rely on.
    FConnectionTypeCombo->setCurrentIndex(pin->ConnectionType());
    FChannelSpin->setValue(pin->Channel());
    FPLCAddressEdit->setText(pin->PLCAddress());
    FConnectionDataCombo->setCurrentIndex(pin->ConnectionData());
    FConnectionDataParamEdit->setText(pin->ConnectionDataParam());
    FConnectionNameCombo->setCurrentIndex(pin->NameId());
    FConnectionNameParamEdit->setText(pin->NameParam());
    FConnectionNoteCombo->setCurrentIndex(pin->NoteId());
    FConnectionNoteParamEdit->setText(pin->NoteParam());
    FInfoLbl->setText(pin->GetHint());
    FPinPanel->show();
  }
  FFilling = false;
  SetCaption();
  // A freshly loaded panel has nothing pending, so Apply, which Commit treats as the dirty flag,
  // starts off.
  FApplyButton->setEnabled(false);
  FCpApply->setEnabled(false);
}

// Titles the right box by the current node: a block X1 of device D1 gives "D1 - X1", and pin "3 -
// …" of that block gives "X1.3 - …". The root and no selection give an empty title.
void TConfigPins::SetCaption()
{
  QString caption;
  if (FCurrent != nullptr) {
    switch (KindOf(FCurrent)) {
    case nkRoot: break;
    case nkDevice: caption = FCurrent->text(0); break;
    case nkBlock: caption = FCurrent->parent()->text(0) + QStringLiteral(" - ") + FCurrent->text(0); break;
    case nkPin: caption = FCurrent->parent()->text(0) + QLatin1Char('.') + FCurrent->text(0); break;
    }
  }
  FRightBox->setTitle(caption);
}

// Acts only while Apply is enabled, meaning a field changed since the node was loaded. Apply is
// disabled before anything else, so a second call does nothing. Unless forced, with AutoCommit
// off, declining the prompt drops the edits, and RestoreNodeText undoes the live tree text.
void TConfigPins::Commit(bool forced)
{
  if (FCurrent == nullptr || !FApplyButton->isEnabled())
    return;
  FApplyButton->setEnabled(false);
  FCpApply->setEnabled(false);
  if (!forced && !FAutoCommit->isChecked()
      && FPrompts.Question(tr("Changes not saved yet. Save now?"), {TPromptButton::Yes, TPromptButton::No})
           != TPromptButton::Yes) {
    RestoreNodeText(FCurrent);
    return;
  }
  switch (KindOf(FCurrent)) {
  case nkRoot: break;
  case nkDevice: {
    TConfigDevice *device = ObjectOf<TConfigDevice>(FCurrent);
    device->SetName(FDevNameEdit->text());
    device->SetInternalName(FDevInternalEdit->text());
    device->SetSeries(FDevSeriesCombo->currentText());
    break;
  }
  case nkBlock: {
    TConfigTerminalBlock *block = ObjectOf<TConfigTerminalBlock>(FCurrent);
    block->SetName(FTBlockNameEdit->text());
    // qMax maps an empty combo selection (-1) to the first entry, not to an invalid enum value.
    block->SetPosition(TTerminalBlockPos(qMax(0, FTBlockPositionCombo->currentIndex())));
    block->SetDirection(TTerminalBlockDirection(qMax(0, FTBlockDirectionCombo->currentIndex())));
    break;
  }
  case nkPin: {
    TPinInfo *pin = ObjectOf<TPinInfo>(FCurrent);
    // Only the edited values are copied onto the stored pin, one setter at a time. The device and
    // block names that PinFromFields sets on its copy are not written back.
    const TPinInfo fields = PinFromFields();
    pin->SetPin(fields.Pin());
    pin->SetConnectionType(fields.ConnectionType());
    pin->SetConnectionData(fields.ConnectionData());
    pin->SetNameId(fields.NameId());
    pin->SetNoteId(fields.NoteId());
    pin->SetChannel(fields.Channel());
    pin->SetPLCAddress(fields.PLCAddress());
    pin->SetConnectionDataParam(fields.ConnectionDataParam());
    pin->SetNameParam(fields.NameParam());
    pin->SetNoteParam(fields.NoteParam());
    break;
  }
  }
  // The tree text is rebuilt from the stored object, so a pin node shows the DefaultName its
  // stored values give.
  RestoreNodeText(FCurrent);
}

// Sets a node's text from its object, discarding text typed but not committed. The root keeps its
// own text.
void TConfigPins::RestoreNodeText(QTreeWidgetItem *item)
{
  switch (KindOf(item)) {
  case nkRoot: break;
  case nkDevice: item->setText(0, ObjectOf<TConfigDevice>(item)->Name()); break;
  case nkBlock: item->setText(0, ObjectOf<TConfigTerminalBlock>(item)->Name()); break;
  case nkPin: item->setText(0, PinText(*ObjectOf<TPinInfo>(item))); break;
  }
}

// --- edits ---------------------------------------------------------------------------

void TConfigPins::FieldChanged()
{
  // Enabling Apply is how a pending edit is recorded; Commit and Select read and reset it.
  if (FFilling || FCurrent == nullptr)
    return;
  FApplyButton->setEnabled(true);
  FCpApply->setEnabled(true);
}

void TConfigPins::NameTyped(const QString &text)
{
  if (FFilling || FCurrent == nullptr)
    return;
  // The tree and caption follow the name while it is typed; the object changes only in Commit.
  FCurrent->setText(0, text);
  SetCaption();
  FieldChanged();
}

// Builds a pin from the panel without touching the stored one. PinUpdate uses it for the live hint
// and node text, and Commit uses it as the source of new values. For a pin node it starts from the
// stored pin, and takes the block and device names from the parent nodes' texts, which already
// show uncommitted renames. A pin node always sits two levels below a device node.
TPinInfo TConfigPins::PinFromFields() const
{
  TPinInfo pin;
  if (FCurrent != nullptr && KindOf(FCurrent) == nkPin) {
    pin = *ObjectOf<TPinInfo>(FCurrent);
    pin.SetTerminalBlock(FCurrent->parent()->text(0));
    pin.SetDevice(FCurrent->parent()->parent()->text(0));
  }
  pin.SetPin(FPinSpin->value());
  pin.SetConnectionType(TConnectionType(qMax(0, FConnectionTypeCombo->currentIndex())));
  pin.SetChannel(FChannelSpin->value());
  pin.SetPLCAddress(FPLCAddressEdit->text());
  pin.SetConnectionData(qMax(0, FConnectionDataCombo->currentIndex()));
  pin.SetConnectionDataParam(FConnectionDataParamEdit->text());
  pin.SetNameId(qMax(0, FConnectionNameCombo->currentIndex()));
  pin.SetNameParam(FConnectionNameParamEdit->text());
  pin.SetNoteId(qMax(0, FConnectionNoteCombo->currentIndex()));
  pin.SetNoteParam(FConnectionNoteParamEdit->text());
  return pin;
}

// Handles pin nodes only. It marks the node changed, then recomputes the hint and node text from
// the fields, so the tree shows what Commit would store.
void TConfigPins::PinUpdate()
{
  if (FFilling || FCurrent == nullptr || KindOf(FCurrent) != nkPin)
    return;
  FieldChanged();
  const TPinInfo pin = PinFromFields();
  FInfoLbl->setText(pin.GetHint());
  FCurrent->setText(0, PinText(pin));
  SetCaption();
}

// Example: choosing ctGND selects rows 5, 1 and 0 in the data, name and note combos and empties
// the PLC field. FFilling suppresses the per-field handlers, so PinUpdate runs once at the end,
// also for types with no table entry. The channel is left unchanged.
void TConfigPins::TypeChosen(int type)
{
  if (FFilling)
    return;
  for (const TTypeDefaults &d : TypeDefaults) {
    if (int(d.Type) != type)
      continue;
    FFilling = true;
    FConnectionDataCombo->setCurrentIndex(d.Data);
    FConnectionNameCombo->setCurrentIndex(d.Name);
    FConnectionNoteCombo->setCurrentIndex(d.Note);
    FPLCAddressEdit->setText(QString::fromLatin1(d.PLCAddress));
    FFilling = false;
    break;
  }
  PinUpdate();
}

// Fills both strings and returns true for the types it knows; other types return false and leave
// them untouched. Examples: a digital input on channel 11 gives "%IB1.3" (11 / 8 = 1, 11 % 8 = 3)
// with parameter "11". An analog input on channel 3 gives "%IW30.0" (2 × 3 + 24). A proportional
// valve on channel 5 gives address "5" and parameter "B;5", since odd channels take B.
bool TConfigPins::ChannelDefaults(int type, int channel, QString &plcAddress, QString &nameParam)
{
  const QString c = QString::number(channel);
  switch (type) {
  case ctDigitalInput:
  case ctFrequencyInput:
    plcAddress = QStringLiteral("%IB%1.%2").arg(channel / 8).arg(channel % 8);
    nameParam = c;
    return true;
  case ctAnalogInput:
    plcAddress = QStringLiteral("%IW%1.0").arg(2 * channel + 24);
    nameParam = c;
    return true;
  case ctDigitalOutput:
  case ctTransistorOutput:
  case ctDigitalPWMOutput:
  case ctRelayOutput:
    plcAddress = QStringLiteral("%QB%1.%2").arg(channel / 8).arg(channel % 8);
    nameParam = c;
    return true;
  case ctPropValve:
    plcAddress = c;
    nameParam = (channel % 2 == 0 ? QStringLiteral("A;") : QStringLiteral("B;")) + c;
    return true;
  default:
    return false;
  }
}

// The type comes from the type combo's current row, so a new channel is read against the type
// currently shown, even before it is applied. PinUpdate runs whether or not defaults were filled.
void TConfigPins::ChannelChanged(int channel)
{
  if (FFilling)
    return;
  QString address;
  QString param;
  // No address for "no channel".
  if (channel >= 0 && ChannelDefaults(FConnectionTypeCombo->currentIndex(), channel, address, param)) {
    FFilling = true;
    FPLCAddressEdit->setText(address);
    FConnectionNameParamEdit->setText(param);
    FFilling = false;
  }
  PinUpdate();
}

// --- commands -----------------------------------------------------------------------

void TConfigPins::Add()
{
  // The kind of child depends on the current node: the root gets a device, a device gets a
  // terminal block, and a block or pin gets a pin at the end of its block. Pending edits are
  // committed first.
  if (FCurrent == nullptr)
    return;
  Commit(false);
  QTreeWidgetItem *added = nullptr;
  QWidget *focus = nullptr;
  switch (KindOf(FCurrent)) {
  case nkRoot: {
    TConfigDevice *device = FCatalogue.Devices().AddDevice();
    device->SetName(QStringLiteral("ZEMO?"));
    added = AddDeviceNode(device);
    focus = FDevNameEdit;
    break;
  }
  case nkDevice: {
    TConfigTerminalBlock *block = ObjectOf<TConfigDevice>(FCurrent)->AddTerminalBlock();
    block->SetName(QStringLiteral("X?"));
    added = AddBlockNode(FCurrent, block);
    focus = FTBlockNameEdit;
    break;
  }
  case nkBlock:
  case nkPin: {
    QTreeWidgetItem *blockNode = KindOf(FCurrent) == nkBlock ? FCurrent : FCurrent->parent();
    TConfigTerminalBlock *block = ObjectOf<TConfigTerminalBlock>(blockNode);
    TPinInfo *pin = block->AddPin();
    // Count already includes the new pin, so a block that had 4 pins numbers the new one 5.
    pin->SetPin(int(block->Count()));
    added = AddPinNode(blockNode, pin);
    focus = FConnectionTypeCombo;
    break;
  }
  }
  // Making the node current triggers Select through the tree's signal, which loads its panel
  // before the first field takes focus.
  FTree->setCurrentItem(added);
  if (focus)
    focus->setFocus();
}

// Commit runs before the prompt, so edits survive even if the delete is declined. The node above
// is taken before deletion and becomes the new selection, falling back to the root.
void TConfigPins::Delete()
{
  if (FCurrent == nullptr || KindOf(FCurrent) == nkRoot)
    return;
  Commit(false);
  if (FPrompts.Question(tr("Do you really want to delete?"), {TPromptButton::Yes, TPromptButton::No})
      != TPromptButton::Yes)
    return;
  QTreeWidgetItem *node = FCurrent;
  QTreeWidgetItem *parent = node->parent();
  QTreeWidgetItem *above = FTree->itemAbove(node);
  const int index = parent->indexOfChild(node);
  switch (KindOf(node)) {
  case nkRoot: return;
  // Devices are found by object, not tree position, because Move reorders device nodes without
  // reordering the catalogue. Blocks and pins are deleted by tree index, which Move keeps equal to
  // the catalogue index.
  case nkDevice: FCatalogue.Devices().Delete(FCatalogue.Devices().IndexOf(ObjectOf<TConfigDevice>(node))); break;
  case nkBlock: ObjectOf<TConfigDevice>(parent)->Delete(index); break;
  case nkPin: ObjectOf<TConfigTerminalBlock>(parent)->Delete(index); break;
  }
  {
    // The node's object is gone: nothing of it may be committed.
    const QSignalBlocker block(FTree);
    FCurrent = nullptr;
    delete node;
  }
  FApplyButton->setEnabled(false);
  // With signals blocked during deletion, the tree may already have made that item current, in
  // which case no signal fires; the explicit Select refreshes panels and actions either way.
  FTree->setCurrentItem(above ? above : FRoot);
  Select(FTree->currentItem());
}

// Swaps a node with its neighbour. Blocks and pins are also moved in the catalogue, so their tree
// index keeps matching their object index. A move past either end returns after committing.
void TConfigPins::Move(bool up)
{
  if (FCurrent == nullptr || FCurrent->parent() == nullptr)
    return;
  Commit(false);
  QTreeWidgetItem *node = FCurrent;
  QTreeWidgetItem *parent = node->parent();
  const int index = parent->indexOfChild(node);
  const int target = up ? index - 1 : index + 1;
  if (target < 0 || target >= parent->childCount())
    return;
  const TMoveDirection direction = up ? TMoveDirection::Up : TMoveDirection::Down;
  // Devices move in the tree only: the catalogue keeps them by name.
  if (KindOf(node) == nkBlock)
    ObjectOf<TConfigDevice>(parent)->MoveBlock(ObjectOf<TConfigTerminalBlock>(node), direction);
  else if (KindOf(node) == nkPin)
    ObjectOf<TConfigTerminalBlock>(parent)->MovePin(ObjectOf<TPinInfo>(node), direction);
  {
    const QSignalBlocker block(FTree);
    // Taking a node out and inserting it again can collapse it, so its expanded state is saved and
    // restored.
    const bool expanded = node->isExpanded();
    parent->takeChild(index);
    parent->insertChild(target, node);
    node->setExpanded(expanded);
    FTree->setCurrentItem(node);
  }
  // Commit already ran above, so clearing FCurrent makes Select's own Commit return at once
  // instead of acting on the moved node.
  FCurrent = nullptr;
  Select(node);
  FTree->setFocus();
}

// Appends a new device filled by CopyFrom from the selected one at the end of the catalogue and
// the tree, then selects it.
void TConfigPins::CopyDevice()
{
  if (FCurrent == nullptr || KindOf(FCurrent) != nkDevice)
    return;
  Commit(false);
  const TConfigDevice *source = ObjectOf<TConfigDevice>(FCurrent);
  TConfigDevice *copy = FCatalogue.Devices().AddDevice();
  copy->CopyFrom(*source);
  FTree->setCurrentItem(AddDeviceNode(copy));
}

// A forced commit skips the AutoCommit prompt. Selecting the same node again reloads the panel
// from the stored object and resets the actions.
void TConfigPins::ApplyChanges()
{
  Commit(true);
  FApplyButton->setEnabled(false);
  QTreeWidgetItem *current = FCurrent;
  Select(current);
}

// Pending edits are committed first, so DiffersFromFile sees them. Cancel or a failed save keeps
// the window open, Yes saves, and No reloads the file and drops unsaved changes. Any path that
// closes emits CatalogueReplaced.
void TConfigPins::closeEvent(QCloseEvent *event)
{
  Commit(false);
  if (FCatalogue.DiffersFromFile()) {
    const TPromptButton answer = FPrompts.Question(tr("Configurationfile not saved. Save now?"),
                                                   {TPromptButton::Yes, TPromptButton::No, TPromptButton::Cancel},
                                                   TPromptKind::Warning);
    if (answer == TPromptButton::Cancel) {
      event->ignore();
      return;
    }
    if (answer == TPromptButton::Yes) {
      try {
        FCatalogue.SaveToFile();
      } catch (const EBelBinaryError &error) {
        FPrompts.Error(error.Message());
        event->ignore();
        return;
      }
    } else {
      // The tree points into the device list the reload frees.
      const QSignalBlocker block(FTree);
      FCurrent = nullptr;
      FTree->clear();
      // FRoot is cleared with the tree, which is why LanguageChange checks it.
      FRoot = nullptr;
      FCatalogue.Load();
    }
  }
  // Committed edits count as well as a save or a reload.
  emit CatalogueReplaced();
  TGTForm::closeEvent(event);
}

// Refills the combos with the new language's texts at the same rows. Pin nodes are rebuilt from
// their stored pins, except the current one, whose text may show edits not yet applied.
void TConfigPins::LanguageChange()
{
  TGTForm::LanguageChange();
  FillLists();
  if (FRoot)
    FRoot->setText(0, tr("Devices"));
  for (QTreeWidgetItemIterator it(FTree); *it; ++it)
    if (KindOf(*it) == nkPin && *it != FCurrent)
      RestoreNodeText(*it);
  FApplyButton->setText(FCpApply->text());
  FCancelButton->setText(FCpClose->text());
}
