/*
 * Moves each floating-point attribute between its value in memory, the 10-byte extended form in
 * the stream and its text form. Every WriteValue and DoReadValue goes through WriteExtended or
 * ReadExtended, and the TExtended80 conversions then narrow or check the value. SetAsText parses
 * with ParseNumber and stores through the type's own setter. ValueText formats with ShortestText.
 * Real48 and Extended keep their own value and empty flag, so they implement Assign themselves.
 */
#include "BelBinaryFloat.h"
#include "BelBinaryReader.h"
#include "BelBinaryWriter.h"

#include <charconv>
#include <system_error>

// std::to_chars without a precision gives the shortest decimal that parses back to the same value,
// and 64 chars is enough for any float or double in that form.
template <typename T> static QString ShortestText(T value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return QString::fromLatin1(buffer, result.ptr - buffer);
}

// Locale-independent and exact for the target type (no detour through
// double for floats); takes an optional '+' and surrounding blanks.
template <typename T> static bool ParseNumber(const QString &text, T &value) {
  QByteArray bytes = text.trimmed().toLatin1();
  if (bytes.startsWith('+'))
    bytes.remove(0, 1);
  if (bytes.isEmpty())
    return false;
  const char *end = bytes.constData() + bytes.size();
  T parsed{};
  const auto result = std::from_chars(bytes.constData(), end, parsed);
  // Trailing characters are rejected as well as out-of-range values. For "1.5x", from_chars stops
  // at 'x', so result.ptr differs from end and value stays untouched.
  if (result.ec != std::errc() || result.ptr != end)
    return false;
  value = parsed;
  return true;
}

// The value is decoded only when all ByteSize bytes were there; after a short read, value keeps
// what it had.
static bool ReadExtended(TBelBinaryReader &reader, TExtended80 &value) {
  TExtended80::TBytes bytes{};
  if (!reader.ReadRaw(bytes.data(), TExtended80::ByteSize))
    return false;
  value = TExtended80::FromBytes(bytes);
  return true;
}

static void WriteExtended(TBelBinaryWriter &writer, const TExtended80 &value) {
  const TExtended80::TBytes bytes = value.ToBytes();
  writer.WriteRaw(bytes.data(), TExtended80::ByteSize);
}

// --- Real48

bool TBelBinaryReal48::SetValue(double value) {
  double rounded = 0;
  // FromDouble and then ToReal48 round the value and check its range. m_Value and the assigned
  // state change only when this succeeds.
  if (!TExtended80::FromDouble(value).ToReal48(rounded))
    return false;
  m_Value = rounded;
  MarkAssigned();
  return true;
}

bool TBelBinaryReal48::Assign(const TBelBinaryAttribute &source) {
  const auto *same = dynamic_cast<const TBelBinaryReal48 *>(&source);
  if (!same)
    return false;
  m_Value = same->m_Value;
  SetEmptyFlag(same->IsEmpty());
  return true;
}

void TBelBinaryReal48::WriteValue(TBelBinaryWriter &writer) const {
  WriteExtended(writer, TExtended80::FromDouble(m_Value));
}

bool TBelBinaryReal48::DoReadValue(TBelBinaryReader &reader) {
  TExtended80 value;
  // A file value outside the legacy range makes ToReal48 fail, so the read reports damage.
  return ReadExtended(reader, value) && value.ToReal48(m_Value);
}

QString TBelBinaryReal48::ValueText() const { return ShortestText(m_Value); }

bool TBelBinaryReal48::SetAsText(const QString &text) {
  double value = 0;
  // The text goes through SetValue, so "1e300" parses as a double but is still refused as outside
  // the legacy range.
  return ParseNumber(text, value) && SetValue(value);
}

// --- Single

void TBelBinarySingle::WriteValue(TBelBinaryWriter &writer) const {
  WriteExtended(writer, TExtended80::FromDouble(double(m_Value)));
}

bool TBelBinarySingle::DoReadValue(TBelBinaryReader &reader) {
  TExtended80 value;
  if (!ReadExtended(reader, value))
    return false;
  m_Value = value.ToSingle();
  return true;
}

QString TBelBinarySingle::ValueText() const { return ShortestText(m_Value); }

bool TBelBinarySingle::SetAsText(const QString &text) {
  // The text is parsed straight into a float, so it is rounded once to single precision rather
  // than first to double.
  float value = 0;
  if (!ParseNumber(text, value))
    return false;
  SetValue(value);
  return true;
}

// --- Double

void TBelBinaryDouble::WriteValue(TBelBinaryWriter &writer) const {
  WriteExtended(writer, TExtended80::FromDouble(m_Value));
}

bool TBelBinaryDouble::DoReadValue(TBelBinaryReader &reader) {
  TExtended80 value;
  if (!ReadExtended(reader, value))
    return false;
  m_Value = value.ToDouble();
  return true;
}

QString TBelBinaryDouble::ValueText() const { return ShortestText(m_Value); }

bool TBelBinaryDouble::SetAsText(const QString &text) {
  double value = 0;
  if (!ParseNumber(text, value))
    return false;
  SetValue(value);
  return true;
}

// --- Extended

void TBelBinaryExtended::SetValue(double value) { SetRawValue(TExtended80::FromDouble(value)); }

void TBelBinaryExtended::SetRawValue(const TExtended80 &value) {
  m_Value = value;
  MarkAssigned();
}

bool TBelBinaryExtended::Assign(const TBelBinaryAttribute &source) {
  const auto *same = dynamic_cast<const TBelBinaryExtended *>(&source);
  if (!same)
    return false;
  m_Value = same->m_Value;
  SetEmptyFlag(same->IsEmpty());
  return true;
}

void TBelBinaryExtended::WriteValue(TBelBinaryWriter &writer) const { WriteExtended(writer, m_Value); }

bool TBelBinaryExtended::DoReadValue(TBelBinaryReader &reader) { return ReadExtended(reader, m_Value); }

// Value() rounds to double, so reading this text back with SetAsText does not restore any extra
// extended precision.
QString TBelBinaryExtended::ValueText() const { return ShortestText(Value()); }

bool TBelBinaryExtended::SetAsText(const QString &text) {
  double value = 0;
  if (!ParseNumber(text, value))
    return false;
  SetValue(value);
  return true;
}

// --- Comp

void TBelBinaryComp::WriteValue(TBelBinaryWriter &writer) const {
  WriteExtended(writer, TExtended80::FromInt64(m_Value));
}

bool TBelBinaryComp::DoReadValue(TBelBinaryReader &reader) {
  TExtended80 value;
  return ReadExtended(reader, value) && value.ToComp(m_Value);
}

QString TBelBinaryComp::ValueText() const { return QString::number(m_Value); }

// Integer text is tried first so that large integers keep every digit. "9007199254740993" parses
// exactly, while the double path would round it to 9007199254740992. Only other text, such as
// "1e3" or "2.5", falls back to a double that ToComp must round into range.
bool TBelBinaryComp::SetAsText(const QString &text) {
  std::int64_t integer = 0;
  if (ParseNumber(text, integer)) {
    SetValue(integer);
    return true;
  }
  double number = 0;
  if (!ParseNumber(text, number) || !TExtended80::FromDouble(number).ToComp(integer))
    return false;
  SetValue(integer);
  return true;
}
