#pragma once
// Byte layout of requests and responses on the framed protocol.

#include "CommRecord.h"

#include <QByteArray>
#include <QDate>

namespace Ctl {
constexpr char ENQ = 0x05;
constexpr char ACK = 0x06;
constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char ESC = 0x1B;
constexpr char DEL = 0x7F;
constexpr unsigned char NoRate = 0xFF;
}

// Controllers built before this day cannot compute a frame checksum and
// expect the fixed "41"; the fixed value is also what every controller accepts.
QDate RealChecksumSince();
QByteArray FixedChecksum();

struct TFrameOptions {
  bool FixedChecksum = true; // firmware date unknown or older than RealChecksumSince()
  int ContinuousRateMs = 0;  // the periodic request's rate setting
};

// Whether requests to a controller with this firmware date carry the fixed checksum.
// `generatedDate` is days since 1899-12-30; 0 means not known yet.
bool UsesFixedChecksum(double generatedDate);

QByteArray Hex4(int value);
QByteArray Hex2(int value);
// Four hex digits taken as a signed 16-bit value; false when they are not hex.
bool DecodeValue(const QByteArray &digits, int &value);
unsigned char PeriodicRateByte(int continuousRateMs);

QByteArray FrameChecksum(const QByteArray &text);
bool CheckSumOK(const QByteArray &received);

QByteArray BuildFrame(const TCommRecord &record, const TFrameOptions &options = {});
QByteArray ExpectedAck(const TCommRecord &record, const TFrameOptions &options = {});
// The first five bytes of the answer to a read (normal or data read).
QByteArray ExpectedHeader(const TCommRecord &record);

// Raw memory carried by a data response: each 4-digit word gives its low byte first.
QByteArray DecodeDataBytes(const QByteArray &response);
// Printable form for logs: unprintable characters as [hh].
QString PrintableFrame(const QByteArray &bytes);
