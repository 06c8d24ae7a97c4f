/*
 * Lists every channel of the parameter set in fixed groups by type, together with the ramps, the
 * user parameter, the two supplies and, for a developer, the secret parameter. Each item holds an
 * untranslated key, a fallback image index and a connection pointer; text and icon are derived
 * from these, so a language change only needs the texts recomputed. Two coupled check boxes narrow
 * the tree to channels that have a pin, or to pins that are in use. Selecting an entry with a
 * connection always binds the editor frame to it, whether or not a pin exists.
 */
#include "app/views/ViewTermChannels.h"

#include "catalogue/Configuration.h"
#include "frames/ConnectionFrame.h"
#include "project/ConnectionHeader.h"
#include "model/Parameters.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// Per-item slots: the connection (null on groups), the key translated in NodeText, and the image
// used while no pin decides.
constexpr int ConnectionRole = Qt::UserRole;
constexpr int KeyRole = Qt::UserRole + 1;
constexpr int ImageRole = Qt::UserRole + 2;

// The parameters carry their name in the tree's text key, not a pin's.
bool IsParameter(const TConnection *connection)
{
  return dynamic_cast<const TUserParameter *>(connection) != nullptr;
}

} // namespace

TViewTermChannels::TViewTermChannels(TParameters &parameters, IUserPrompts &prompts, bool developer, QWidget *parent)
  : TConnectionTreeView(parameters, prompts, parent)
  , FJustConfig(new QCheckBox(QString::fromLatin1(QT_TR_NOOP("Show configuration channels only"))))
  , FJustUsed(new QCheckBox(QString::fromLatin1(QT_TR_NOOP("Show used channels only"))))
{
  setObjectName(QStringLiteral("ViewTermChannels"));
  setWindowTitle(QString::fromLatin1(QT_TR_NOOP("View: Channels per Type")));
  LeftBox()->setTitle(QString::fromLatin1(QT_TR_NOOP("Type of In-/Output")));
  FJustConfig->setObjectName(QStringLiteral("VtJustConfig"));
  FJustConfig->setToolTip(QString::fromLatin1(QT_TR_NOOP("Show only configuration channels of ZEMO in Tree.")));
  // Starts with the configuration filter on, so the first view shows only channels that have a
  // pin.
  FJustConfig->setChecked(true);
  FJustUsed->setObjectName(QStringLiteral("VtJustUsed"));
  // Indexes 0 and 1 keep the two boxes in this order above the base class's widgets.
  LeftLayout()->insertWidget(0, FJustConfig);
  LeftLayout()->insertWidget(1, FJustUsed);
  // Used channels are configuration channels: the two boxes go together.
  connect(FJustConfig, &QCheckBox::toggled, this, [this](bool on) {
    // The blocker keeps the other box's handler from running, so one click leads to one RunFilter.
    // For example, unticking "configuration only" while "used only" is on silently clears "used
    // only" and then filters once.
    if (!on) {
      const QSignalBlocker block(FJustUsed);
      FJustUsed->setChecked(false);
    }
    RunFilter();
  });
  connect(FJustUsed, &QCheckBox::toggled, this, [this](bool on) {
    if (on) {
      // Ticking "used only" forces "configuration only" on, because a used channel always has a
      // pin.
      const QSignalBlocker block(FJustConfig);
      FJustConfig->setChecked(true);
    }
    RunFilter();
  });
  BuildTree(developer);
  TranslateForm();
}

QTreeWidgetItem *TViewTermChannels::AddNode(QTreeWidgetItem *parent, const char *key, int image,
                                            TConnection *connection)
{
  // A null parent makes a top-level entry.
  auto *item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(Tree());
  // The key is stored untranslated; NodeText translates it every time texts are refreshed.
  item->setData(0, KeyRole, QString::fromLatin1(key));
  item->setData(0, ImageRole, image);
  // The item does not own the connection; group nodes pass null.
  item->setData(0, ConnectionRole, QVariant::fromValue(static_cast<void *>(connection)));
  return item;
}

void TViewTermChannels::BuildTree(bool developer)
{
  TParameters &p = FParameters;
  // A group is a top-level node without a connection, so RunFilter judges it by its children.
  const auto group = [this](const char *key, int image) { return AddNode(nullptr, key, image, nullptr); };
  QTreeWidgetItem *node = group(QT_TR_NOOP("Analog Inputs"), 1);
  // Channel entries have an empty key and image -1: their text is the connection's caption alone.
  for (int i = 0; i < TParameters::AnalogInputCount; ++i)
    AddNode(node, "", -1, p.GetAnalogInput(i));
  node = group(QT_TR_NOOP("Digital Inputs"), 6);
  for (int i = 0; i < TParameters::DigitalInputCount; ++i)
    AddNode(node, "", -1, p.GetDigitalInput(i));
  node = group(QT_TR_NOOP("Frequency Inputs"), 19);
  for (int i = 0; i < TParameters::FrequencyInputCount; ++i)
    AddNode(node, "", -1, p.GetFrequencyInput(i));
  node = group(QT_TR_NOOP("Proportional Valves (current outputs)"), 14);
  for (int i = 0; i < TParameters::PropValveCount; ++i)
    AddNode(node, "", -1, p.GetPropValve(i));
  // Each ramp entry carries the " - Ramp" suffix after its connection's caption.
  node = group(QT_TR_NOOP("Ramps"), 7);
  for (int i = 0; i < TParameters::RampCount; ++i)
    AddNode(node, QT_TR_NOOP(" - Ramp"), -1, p.GetRamp(i));
  // The user parameter is a top-level entry with a connection, so RunFilter judges it itself
  // rather than as a group.
  AddNode(nullptr, QT_TR_NOOP("User Parameter"), 31, p.GetUserParameter(0));
  // The group holds the power supply and the sensor supply.
  node = group(QT_TR_NOOP("more..."), -1);
  AddNode(node, "", -1, p.PowerSupply());
  AddNode(node, "", -1, p.SensorSupply());
  // The controller's own configuration: for the developer, and last, so
  // that nobody else stumbles on it.
  if (developer)
    AddNode(nullptr, QT_TR_NOOP("Secret Parameter"), 42, p.GetSecretParameter(0));
  // Open groups: the project's channels are in sight from the start (the
  // filters keep the lists short).
  for (int i = 0; i < Tree()->topLevelItemCount(); ++i)
    Tree()->topLevelItem(i)->setExpanded(true);
  RefreshTexts();
}

TConnection *TViewTermChannels::ConnectionOf(const QTreeWidgetItem *item)
{
  return item != nullptr ? static_cast<TConnection *>(item->data(0, ConnectionRole).value<void *>()) : nullptr;
}

QTreeWidgetItem *TViewTermChannels::ItemOf(const TConnection *connection) const
{
  for (QTreeWidgetItemIterator it(Tree()); *it != nullptr; ++it)
    if (ConnectionOf(*it) == connection)
      return *it;
  return nullptr;
}

QTreeWidgetItem *TViewTermChannels::GroupItem(const QString &key) const
{
  // Only top-level items are compared, and by their stored key, so the lookup works in any UI
  // language.
  for (int i = 0; i < Tree()->topLevelItemCount(); ++i)
    if (Tree()->topLevelItem(i)->data(0, KeyRole).toString() == key)
      return Tree()->topLevelItem(i);
  return nullptr;
}

QString TViewTermChannels::NodeText(QTreeWidgetItem *item) const
{
  const TConnection *connection = ConnectionOf(item);
  // Parameters contribute no caption; their text comes only from the key.
  QString text;
  if (connection != nullptr && !IsParameter(connection))
    text = connection->Caption();
  // Worked through: a caption "X" with key " - Ramp" gives "X - Ramp"; a caption "X" with a key
  // "K" that has no leading blank gives "X K"; a group with key "Analog Inputs" and no connection
  // gives the translated key alone.
  const QString key = item->data(0, KeyRole).toString();
  if (!key.isEmpty()) {
    // A suffix such as " - Ramp" brings its own blank.
    const QString suffix = tr(key.toLatin1().constData());
    if (!text.isEmpty() && !suffix.startsWith(QLatin1Char(' ')))
      text += QLatin1Char(' ');
    text += suffix;
  }
  return text;
}

int TViewTermChannels::NodeImage(QTreeWidgetItem *item) const
{
  // The icon follows the pin: a channel the project gives no pin has none.
  const TConnection *connection = ConnectionOf(item);
  // A channel with a pin shows its connection type's image; otherwise the stored image is used,
  // which is -1 for channel entries.
  if (connection != nullptr && connection->ConnectionHeader() != nullptr && !IsParameter(connection))
    return TConfiguration::ConnectionTypeImage(connection->ConnectionType());
  return item->data(0, ImageRole).toInt();
}

IConnectionHeader *TViewTermChannels::RenameTarget(QTreeWidgetItem *item) const
{
  TConnection *connection = ConnectionOf(item);
  // Ramps and parameters are named elsewhere: ramps after their valve, the
  // parameters in their own rows.
  if (connection == nullptr || IsParameter(connection) || dynamic_cast<TRamp *>(connection) != nullptr)
    return nullptr;
  return connection->ConnectionHeader();
}

IConnectionHeader *TViewTermChannels::ResetTarget() const
{
  // FSelected may be null; ConnectionOf then returns null and no reset is offered.
  TConnection *connection = ConnectionOf(FSelected);
  if (connection == nullptr || IsParameter(connection))
    return nullptr;
  return connection->ConnectionHeader();
}

void TViewTermChannels::Selected(QTreeWidgetItem *item)
{
  TConnection *connection = ConnectionOf(item);
  // Reset enabling is updated before the early return, so selecting a group also refreshes it.
  UpdateResetEnabled();
  if (connection == nullptr) {
    RightBox()->setTitle(item->text(0));
    return;
  }
  if (IsParameter(connection)) {
    RightBox()->setTitle(item->text(0));
  } else if (const IConnectionHeader *header = connection->ConnectionHeader()) {
    // A header that is not a TConnectionHeader gives an empty title, so the tree's label is used
    // instead.
    const auto *pin = dynamic_cast<const TConnectionHeader *>(header);
    const QString title = pin != nullptr ? pin->Header() : QString();
    RightBox()->setTitle(title.isEmpty() ? item->text(0) : title);
  } else {
    RightBox()->setTitle(TConnectionFrame::NotInProjectText());
  }
  // Reached for parameters, for pinned channels and for channels without a pin alike.
  ShowConnection(connection);
}

void TViewTermChannels::RunFilter()
{
  const bool usedOnly = FJustUsed->isChecked();
  const bool configOnly = FJustConfig->isChecked();
  // Entries with a connection decide; a group shows while a child shows.
  for (int i = 0; i < Tree()->topLevelItemCount(); ++i) {
    QTreeWidgetItem *top = Tree()->topLevelItem(i);
    // With "used only" on, an entry needs a non-default header; with only "configuration only" on,
    // any header; with neither, every entry shows.
    const auto visible = [&](const QTreeWidgetItem *item) {
      // Dereferences the connection unchecked, so this is only called for entries that have one.
      const IConnectionHeader *header = ConnectionOf(item)->ConnectionHeader();
      if (usedOnly)
        return header != nullptr && !IsDefaultHeader(header);
      return !configOnly || header != nullptr;
    };
    // Top-level entries with their own connection (the parameters) are judged directly and have no
    // children to scan.
    if (ConnectionOf(top) != nullptr) {
      top->setHidden(!visible(top));
      continue;
    }
    // "any" records whether at least one child stays visible, which decides the group's own
    // visibility below.
    bool any = false;
    for (int c = 0; c < top->childCount(); ++c) {
      const bool shown = visible(top->child(c));
      top->child(c)->setHidden(!shown);
      any = any || shown;
    }
    // With both filters off, a group always shows. With a filter on, it is hidden once no child
    // passes, e.g. "more..." when neither supply has a pin.
    top->setHidden(!any && (usedOnly || configOnly));
  }
}
