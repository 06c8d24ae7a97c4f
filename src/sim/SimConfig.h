#pragma once
// What a simulated controller is: its identity, its PLC program figures, its
// line settings and the faults it puts on the line.

#include "SimBootloader.h"
#include "SimFaults.h"
#include "SimXmodem.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>

struct TSimConfig {
  QString Series = QStringLiteral("ZEMO4");   // "ZEMO2", "ZEMO4", "ZEMO4/3", "ZEMO4/4", "ZEMO16"
  QString Extensions;                         // e.g. "IPWM2 POW2"
  int SerialNumber = 4711;                    // one 16-bit word
  QDateTime FirmwareDate = QDateTime(QDate(2008, 11, 20), QTime(14, 35, 12), Qt::UTC);
  QDateTime DownloadDate;                     // configuration download stamp; invalid: firmware date
  QString PlcProject = QStringLiteral("DEMO");
  QString PlcResource = QStringLiteral("RES1");
  int PlcCycles = 250;                        // PLC cycles per second
  int PlcOccupied = 8192;                     // program memory in use
  int PlcAvailable = 24576;                   // program memory free
  quint32 PlcVersion = 1;
  QDateTime PlcCreation = QDateTime(QDate(2009, 1, 12), QTime(8, 0, 0), Qt::UTC);
  QDateTime PlcDownload = QDateTime(QDate(2009, 2, 3), QTime(16, 20, 0), Qt::UTC);
  int Baud = 19200;
  bool Pace = false;                          // every byte costs its wire time
  QList<TSimFaultRate> Faults;                // random faults on outgoing frames
  int NoiseBytesPerSecond = 0;                // random bytes on the line; 0: a quiet line
  quint32 Seed = 1;                           // live values and random faults
  int LivePeriodMs = 50;                      // 0: live values move only when stepped
  int RestartMs = 500;                        // a restart takes this long
  int EepromWriteMs = 200;                    // writing the parameters to the EEPROM takes this long
  int TextIdleMs = 5000;                      // a parameter upload silent this long is abandoned
  TSimXmodemTimings Xmodem;                   // the binary transfers' waits
  bool Bootloader = false;                    // the loader jumper is set: the bootstrap loader answers
  int LoaderSize = 624;                       // bytes of the loader program it takes
  TSimBslFault BslFault = TSimBslFault::None;

  // Checks every field; the first problem found is described in `error`.
  bool validate(QString &error) const;
};

// Model byte at 3100; -1 for a name that is no model. "/" and "_" are the same,
// letter case is ignored, "Unknown" is model 0.
int SimSeriesCode(const QString &series);

// The three extension bytes at 3101..3103. Words that are blank, "rst!" or a
// number are skipped (a controller's own listing carries them); each other
// word must name an extension board for a slot that is still free.
bool SimExtensionCodes(const QString &text, std::array<quint8, 3> &codes, QString &error);

// The 17-character stamp "hh:nn:ss dd/mm/yy" the controller keeps in memory.
QByteArray SimStampText(const QDateTime &stamp);

// Code written to 997 for a rate and back; -1 when there is none.
int SimBaudCode(int baud);
int SimBaudFromCode(int code);
