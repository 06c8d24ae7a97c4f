/*
 * Offers the channels that the project allows as copy targets for one analog input or valve, each
 * as a checkable list entry that carries its channel number, and copies the source's settings to
 * the ticked ones. OpenCopySettings creates the window, deletes it when it closes, and runs
 * CopyToChosen only when the window is accepted.
 */
#include "frames/CopySettingsDialog.h"

#include "model/Connection.h"
#include "model/Parameters.h"
#include "project/CopySettings.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TCopySettingsDialog::TCopySettingsDialog(TParameters &parameters, TConnection &source, QWidget *parent)
  : QDialog(parent)
  , FParameters(parameters)
  , FSource(source)
{
  setWindowTitle(tr("Copy settings to other channels"));
  auto *layout = new QVBoxLayout(this);
  auto *text = new QLabel(tr("Copy the settings of %1 to:").arg(source.Caption()));
  text->setWordWrap(true);
  layout->addWidget(text);
  FChannels = new QListWidget;
  // The source's class decides which getter maps each target channel to its connection: valves use
  // GetPropValve, everything else uses GetAnalogInput.
  const bool valves = dynamic_cast<TPropValve *>(&source) != nullptr;
  for (int channel : CopyTargets(parameters, source)) {
    const TConnection *target = valves ? static_cast<TConnection *>(parameters.GetPropValve(channel))
                                       : static_cast<TConnection *>(parameters.GetAnalogInput(channel));
    auto *item = new QListWidgetItem(QStringLiteral("%1 - %2").arg(channel).arg(target->Caption()), FChannels);
    // The channel number rides in UserRole, so Choose and Chosen find it without parsing a text
    // such as "3 - caption".
    item->setData(Qt::UserRole, channel);
    // Entries are checkable but not selectable, so only the tick counts.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  layout->addWidget(FChannels, 1);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText(tr("&Copy"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(360, 420);
}

bool TCopySettingsDialog::Choose(int channel, bool on)
{
  for (int i = 0; i < FChannels->count(); ++i) {
    QListWidgetItem *item = FChannels->item(i);
    // The first entry with that channel is ticked or unticked; if no entry has it, the result is
    // false.
    if (item->data(Qt::UserRole).toInt() == channel) {
      item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
      return true;
    }
  }
  return false;
}

QList<int> TCopySettingsDialog::Chosen() const
{
  QList<int> chosen;
  for (int i = 0; i < FChannels->count(); ++i) {
    const QListWidgetItem *item = FChannels->item(i);
    if (item->checkState() == Qt::Checked)
      chosen << item->data(Qt::UserRole).toInt();
  }
  return chosen;
}

int TCopySettingsDialog::CopyToChosen()
{
  return CopySettingsToChannels(FParameters, FSource, Chosen());
}

TCopySettingsDialog *OpenCopySettings(TParameters &parameters, TConnection &source, QWidget *parent)
{
  auto *dialog = new TCopySettingsDialog(parameters, source, parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // The dialog is the connection's context, so the copy runs only while it exists; Cancel copies
  // nothing.
  QObject::connect(dialog, &QDialog::accepted, dialog, [dialog] { dialog->CopyToChosen(); });
  // open() returns at once, and the answer arrives through the accepted signal.
  dialog->open();
  return dialog;
}
