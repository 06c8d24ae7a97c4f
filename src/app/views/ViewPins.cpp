/*
 * Shows the project's hardware as a three-level tree (modules, their terminal blocks, their pins),
 * built once in the constructor from the project's module list. Each item carries its kind and
 * either its untranslated name or a pointer to its pin header, so the overrides the base tree view
 * calls can work from the item alone. Selecting a pin either shows its header or binds the frame
 * to the parameter-set connection found from its type and channel. The "used pins only" box reruns
 * the filter.
 */
#include "app/views/ViewPins.h"

#include "catalogue/Configuration.h"
#include "frames/ConnectionFrame.h"
#include "frames/TypeIcons.h"
#include "model/Parameters.h"
#include "project/Project.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// Per-item data slots: the kind is set on every item, the key only on modules and blocks, and the
// header only on pins.
constexpr int HeaderRole = Qt::UserRole;
constexpr int KindRole = Qt::UserRole + 1;
constexpr int KeyRole = Qt::UserRole + 2;

} // namespace

TViewPins::TViewPins(TProject &project, TParameters &parameters, IUserPrompts &prompts, QWidget *parent)
  : TConnectionTreeView(parameters, prompts, parent)
  , FProject(project)
  , FJustUsed(new QCheckBox(QString::fromLatin1(QT_TR_NOOP("&Show used Pins only"))))
{
  setObjectName(QStringLiteral("ViewPins"));
  setWindowTitle(QString::fromLatin1(QT_TR_NOOP("View: Pin Configuration")));
  LeftBox()->setTitle(QString::fromLatin1(QT_TR_NOOP("Pinning")));
  FJustUsed->setObjectName(QStringLiteral("VpJustUsedPins"));
  FJustUsed->setToolTip(QString::fromLatin1(QT_TR_NOOP("Show used Pins in tree only")));
  // Index 0 puts the check box above whatever the base class already placed in the left layout.
  LeftLayout()->insertWidget(0, FJustUsed);
  connect(FJustUsed, &QCheckBox::toggled, this, [this] { RunFilter(); });
  BuildTree();
  TranslateForm();
}

void TViewPins::BuildTree()
{
  TModules &modules = FProject.Modules();
  for (qsizetype m = 0; m < modules.Count(); ++m) {
    TModule *module = modules.Items(m);
    auto *moduleItem = new QTreeWidgetItem(Tree());
    moduleItem->setData(0, KindRole, nkModule);
    moduleItem->setData(0, KeyRole, module->Name());
    for (const QString &block : module->BlockNames(false)) {
      auto *blockItem = new QTreeWidgetItem(moduleItem);
      blockItem->setData(0, KindRole, nkTerminalBlock);
      blockItem->setData(0, KeyRole, block);
      for (TConnectionHeader *header : module->HeadersOfBlock(block, false)) {
        auto *pin = new QTreeWidgetItem(blockItem);
        pin->setData(0, KindRole, nkPin);
        // The item does not own the header; it keeps only the pointer, boxed as void* so QVariant
        // can carry it, and HeaderOf casts it back.
        pin->setData(0, HeaderRole, QVariant::fromValue(static_cast<void *>(header)));
        // Only pins are editable, which matches RenameTarget returning nothing for modules and
        // blocks.
        pin->setFlags(pin->flags() | Qt::ItemIsEditable);
      }
    }
    // Only modules are expanded; their blocks stay collapsed until the user opens them.
    moduleItem->setExpanded(true);
  }
  RefreshTexts();
}

TConnectionHeader *TViewPins::HeaderOf(const QTreeWidgetItem *item)
{
  // Modules and blocks have no HeaderRole data; the empty QVariant yields a null void*, so they
  // also give null here.
  return item != nullptr ? static_cast<TConnectionHeader *>(item->data(0, HeaderRole).value<void *>()) : nullptr;
}

TViewPins::TNodeKind TViewPins::KindOf(const QTreeWidgetItem *item)
{
  // No null check: callers must pass a real item.
  return TNodeKind(item->data(0, KindRole).toInt());
}

QTreeWidgetItem *TViewPins::ItemOf(const TConnectionHeader *header) const
{
  // Walks every item in the tree and compares pointers, so the cost grows with the number of
  // items.
  for (QTreeWidgetItemIterator it(Tree()); *it != nullptr; ++it)
    if (HeaderOf(*it) == header)
      return *it;
  return nullptr;
}

QString TViewPins::NodeText(QTreeWidgetItem *item) const
{
  if (KindOf(item) == nkPin) {
    const TConnectionHeader *header = HeaderOf(item);
    return header != nullptr ? header->PinLabel() + QLatin1Char(' ') : tr("DataError in VirtualTree!!!");
  }
  // Module and block names are the catalogue's; a catalogue in the user's
  // language may still have them translated.
  return tr(item->data(0, KeyRole).toString().toUtf8().constData());
}

// Modules and blocks get fixed images; a pin's image follows its connection type, or -1 when the
// pin has no header.
int TViewPins::NodeImage(QTreeWidgetItem *item) const
{
  switch (KindOf(item)) {
  case nkModule: return TTypeIcons::ModuleImage;
  case nkTerminalBlock: return TTypeIcons::TerminalBlockImage;
  case nkPin: break;
  }
  const TConnectionHeader *header = HeaderOf(item);
  return header != nullptr ? TConfiguration::ConnectionTypeImage(header->PinInfo().ConnectionType()) : -1;
}

IConnectionHeader *TViewPins::RenameTarget(QTreeWidgetItem *item) const
{
  return item != nullptr && KindOf(item) == nkPin ? HeaderOf(item) : nullptr;
}

IConnectionHeader *TViewPins::ResetTarget() const
{
  return FSelected != nullptr && KindOf(FSelected) == nkPin ? HeaderOf(FSelected) : nullptr;
}

TConnection *TViewPins::ConnectionOf(const TConnectionHeader &header) const
{
  // The channel is read up front, but the emergency stop and both supplies ignore it.
  const int channel = header.PinInfo().Channel();
  switch (header.PinInfo().ConnectionType()) {
  case ctDigitalInput: return FParameters.GetDigitalInput(channel);
  // The emergency stop is digital input 31, whatever channel its pin names.
  case ctEmergencyStop: return FParameters.EmergencyInput();
  case ctAnalogInput: return FParameters.GetAnalogInput(channel);
  case ctFrequencyInput: return FParameters.GetFrequencyInput(channel);
  case ctPropValve: return FParameters.GetPropValve(channel);
  case ctPowerSupply: return FParameters.PowerSupply();
  case ctSensorSupply: return FParameters.SensorSupply();
  // Any type not listed, for example an output or a bus pin, has no connection in the parameter
  // set.
  default: return nullptr;
  }
}

void TViewPins::Selected(QTreeWidgetItem *item)
{
  // Reset enabling is updated before the early return, so a module or block also refreshes it.
  TConnectionHeader *header = KindOf(item) == nkPin ? HeaderOf(item) : nullptr;
  UpdateResetEnabled();
  if (header == nullptr) {
    RightBox()->setTitle(item->text(0));
    return;
  }
  // The user's header text wins; an empty one falls back to the tree's label.
  RightBox()->setTitle(header->Header().isEmpty() ? item->text(0) : header->Header());
  // These types have no parameters of their own, so the header frame is shown and ConnectionOf is
  // never asked.
  switch (header->PinInfo().ConnectionType()) {
  case ctDigitalOutput:
  case ctTransistorOutput:
  case ctDigitalPWMOutput:
  case ctRelayOutput:
  case ctRS232:
  case ctCAN:
  case ctGND:
  case ctProgrammable:
  case ctMeasurementInput:
    ShowHeader(header);
    return;
  // For every other type the frame is bound to the connection; when ConnectionOf gives none,
  // nothing is shown.
  default:
    break;
  }
  if (TConnection *connection = ConnectionOf(*header))
    ShowConnection(connection);
}

void TViewPins::RunFilter()
{
  // A pin is hidden only while the box is ticked and its header is missing or still default;
  // modules and blocks always stay visible, even when all their pins are hidden.
  const bool usedOnly = FJustUsed->isChecked();
  for (QTreeWidgetItemIterator it(Tree()); *it != nullptr; ++it) {
    QTreeWidgetItem *item = *it;
    if (KindOf(item) == nkPin)
      item->setHidden(usedOnly && (HeaderOf(item) == nullptr || HeaderOf(item)->IsDefault()));
    else
      item->setHidden(false);
  }
}
