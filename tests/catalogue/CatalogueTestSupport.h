#pragma once
// Helpers of the catalogue tests: the annotated hex notation of the byte
// fixtures, and a complete text picture of a device list, so that two lists
// compare in one assertion and a failure shows where they differ.
#include "HexNotation.h"
#include "QtPrinters.h"
#include "catalogue/ConfigDevices.h"

#include <QFile>
#include <QStringList>

inline QByteArray HexFixture(const char *name)
{
  QFile file(QStringLiteral(ZEMO_TEST_DATA_DIR "/catalogue/") + QLatin1String(name));
  return file.open(QIODevice::ReadOnly) ? ParseHexNotation(file.readAll()) : QByteArray();
}

// Joined piece by piece: the texts may hold '%' themselves.
inline QString DescribePin(const TPinInfo &pin)
{
  const QStringList parts = {
    QStringLiteral("pin ") + QString::number(pin.Pin()),
    pin.Device(),
    pin.TerminalBlock(),
    QString::number(int(pin.Position())),
    QString::number(int(pin.Direction())),
    QStringLiteral("type ") + QString::number(int(pin.ConnectionType())),
    QStringLiteral("ch ") + QString::number(pin.Channel()),
    QStringLiteral("plc ") + pin.PLCAddress(),
    QStringLiteral("data ") + QString::number(pin.ConnectionData()) + QStringLiteral(" '") + pin.ConnectionDataParam() + QLatin1Char('\''),
    QStringLiteral("name ") + QString::number(pin.NameId()) + QStringLiteral(" '") + pin.NameParam() + QLatin1Char('\''),
    QStringLiteral("note ") + QString::number(pin.NoteId()) + QStringLiteral(" '") + pin.NoteParam() + QLatin1Char('\''),
  };
  return parts.join(QLatin1Char('|'));
}

// One line for the device, one per block and one per pin, with every
// stored property.
inline QStringList DescribeDevice(const TConfigDevice &device)
{
  QStringList lines;
  lines << QStringLiteral("device '") + device.Name() + QStringLiteral("' internal '") + device.InternalName()
               + QStringLiteral("' series '") + device.Series() + QLatin1Char('\'');
  for (qsizetype b = 0; b < device.Count(); ++b) {
    const TConfigTerminalBlock *block = device.Items(b);
    lines << QStringLiteral("  block '") + block->Name() + QStringLiteral("' of '") + block->DeviceName()
                 + QStringLiteral("' pos ") + QString::number(int(block->Position())) + QStringLiteral(" dir ")
                 + QString::number(int(block->Direction()));
    for (qsizetype p = 0; p < block->Count(); ++p)
      lines << QStringLiteral("    ") + DescribePin(*block->Items(p));
  }
  return lines;
}

inline QStringList DescribeDevices(const TConfigDevices &devices)
{
  QStringList lines;
  for (qsizetype d = 0; d < devices.Count(); ++d)
    lines << DescribeDevice(*devices.Items(d));
  return lines;
}
