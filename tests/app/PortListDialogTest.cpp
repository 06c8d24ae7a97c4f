// The port choice: what is listed, what is taken, and which ports are
// worth opening at start-up.
#include "app/PortListDialog.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Each port is listed by its name, followed by two spaces, a dash, two spaces and its description
// when it has one.
TEST(PortListDialog, ListsThePortsAndTakesOneOrATypedName)
{
  const QList<TPortEntry> ports{{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("USB serial")},
                                {QStringLiteral("/dev/ttyS0"), QString()}};
  TPortListDialog dialog(ports, QStringLiteral("/dev/ttyS0"));
  QListWidget *list = dialog.PortList();
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("/dev/ttyUSB0  -  USB serial"));
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("/dev/ttyS0"));
  // The configured port is the one selected.
  EXPECT_EQ(list->currentRow(), 1);
  EXPECT_EQ(dialog.Chosen(), QStringLiteral("/dev/ttyS0"));

  list->setCurrentRow(0);
  EXPECT_EQ(dialog.Chosen(), QStringLiteral("/dev/ttyUSB0"));
  // Typed text wins over the list selection and is trimmed.
  dialog.PortName()->setText(QStringLiteral(" tcp:server:4001 "));
  EXPECT_EQ(dialog.Chosen(), QStringLiteral("tcp:server:4001"));
  QPushButton *ok = dialog.Buttons()->button(QDialogButtonBox::Ok);
  EXPECT_TRUE(ok->isEnabled());
  dialog.PortName()->clear();
  // An empty name field disables OK even though a list row is selected.
  EXPECT_FALSE(ok->isEnabled());
}

// A name is worth opening when it is listed, listed under /dev/ and given without that prefix, an
// existing file such as the pty made here, or a tcp: address. An empty name is not, and neither is
// an unlisted one.
TEST(PortListDialog, PortsWorthOpeningAtStartUp)
{
  QTemporaryDir dir;
  const QString pty = dir.filePath(QStringLiteral("pts7"));
  // The temporary QFile closes at the end of the statement, leaving an empty file at that path.
  QFile(pty).open(QIODevice::WriteOnly);
  const QList<TPortEntry> listed{{QStringLiteral("/dev/ttyUSB0"), QString()}, {QStringLiteral("COM3"), QString()}};
  struct TCase {
    QString Name;
    bool Available;
  };
  const TCase cases[] = {
    {QString(), false},
    {QStringLiteral("/dev/ttyUSB0"), true},
    {QStringLiteral("ttyUSB0"), true},
    {QStringLiteral("COM3"), true},
    {QStringLiteral("COM4"), false},
    {QStringLiteral("/dev/ttyUSB1"), false},
    {pty, true},
    {QStringLiteral("tcp:server:4001"), true},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(PortAvailable(c.Name, listed), c.Available) << qPrintable(c.Name);
}
