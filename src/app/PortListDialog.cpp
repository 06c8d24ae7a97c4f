/*
 * Builds the list of serial ports the system offers, decides whether a saved port name is worth
 * opening at start-up, and shows a dialog for choosing one. SystemPorts feeds both PortAvailable
 * and the dialog. In the dialog, the list and the name field share one value: picking a list entry
 * copies the entry's name into the field, and Chosen reads only the field. OK is enabled only
 * while the trimmed field is not empty.
 */
#include "app/PortListDialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QVBoxLayout>

QList<TPortEntry> SystemPorts()
{
  QList<TPortEntry> ports;
  // On Windows the port name is taken; elsewhere the full device path is taken, so that the engine
  // can open it as it stands.
  for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
#ifdef Q_OS_WIN
    // "COM3"; the system location is the device namespace form.
    const QString name = info.portName();
#else
    const QString name = info.systemLocation();
#endif
    QString description = info.description();
    // The manufacturer is added only when the description does not already mention it. For
    // example, "USB Serial" from maker "M" becomes "USB Serial, M". An empty description becomes
    // just "M", with no leading comma.
    if (!info.manufacturer().isEmpty() && !description.contains(info.manufacturer()))
      description += (description.isEmpty() ? QString() : QStringLiteral(", ")) + info.manufacturer();
    ports.append({name, description});
  }
  return ports;
}

bool PortAvailable(const QString &name, const QList<TPortEntry> &listed)
{
  const QString port = name.trimmed();
  if (port.isEmpty())
    return false;
  // A listed entry matches either by its whole name or by its last path part. So "ttyUSB0" is
  // found when "/dev/ttyUSB0" is listed.
  for (const TPortEntry &entry : listed)
    if (entry.Name == port || QFileInfo(entry.Name).fileName() == port)
      return true;
  // Whether a server answers is found out by connecting, which the opening does.
  if (port.startsWith(QLatin1String("tcp:")))
    return true;
  // An unlisted device counts only when given as an absolute path that exists, such as an open
  // "/dev/pts/3". A relative name never counts here.
  const QFileInfo device(port);
  return device.isAbsolute() && device.exists();
}

TPortListDialog::TPortListDialog(const QList<TPortEntry> &ports, const QString &current, QWidget *parent)
  : TGTDialog(parent)
  , FList(new QListWidget(this))
  , FName(new QLineEdit(this))
  , FButtons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
  setObjectName(QStringLiteral("PortListDialog"));
  setWindowTitle(QStringLiteral(QT_TR_NOOP("Select COM-Port")));
  FList->setObjectName(QStringLiteral("PortList"));
  FName->setObjectName(QStringLiteral("PortName"));
  NeverTranslate(FList, true);

  auto *listLabel = new QLabel(QStringLiteral(QT_TR_NOOP("&Ports of this computer:")), this);
  listLabel->setBuddy(FList);
  auto *nameLabel = new QLabel(QStringLiteral(QT_TR_NOOP("P&ort (also /dev/pts/N or tcp:HOST:PORT):")), this);
  nameLabel->setBuddy(FName);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(listLabel);
  layout->addWidget(FList, 1);
  layout->addWidget(nameLabel);
  layout->addWidget(FName);
  layout->addWidget(FButtons);

  // The visible text may carry a description, so the bare name is kept in UserRole for the field
  // to copy back.
  for (const TPortEntry &port : ports) {
    auto *item = new QListWidgetItem(port.Description.isEmpty() ? port.Name : port.Name + QStringLiteral("  -  ") + port.Description,
                                     FList);
    item->setData(Qt::UserRole, port.Name);
    // The current port is selected before the selection signal is connected, so this does not
    // touch the field; the next line sets the field itself.
    if (port.Name == current)
      FList->setCurrentItem(item);
  }
  FName->setText(current);

  connect(FList, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
    if (item)
      FName->setText(item->data(Qt::UserRole).toString());
  });
  // A double click has already moved the selection, and so filled the field. The dialog accepts
  // only if that left a usable name.
  connect(FList, &QListWidget::itemDoubleClicked, this, [this] {
    if (!Chosen().isEmpty())
      accept();
  });
  connect(FName, &QLineEdit::textChanged, this, &TPortListDialog::UpdateOk);
  connect(FButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The field got its text before textChanged was connected, so the OK button state is set once
  // here by hand.
  UpdateOk();
  resize(460, 320);
  TranslateForm();
}

QString TPortListDialog::Chosen() const
{
  return FName->text().trimmed();
}

void TPortListDialog::UpdateOk()
{
  FButtons->button(QDialogButtonBox::Ok)->setEnabled(!Chosen().isEmpty());
}
