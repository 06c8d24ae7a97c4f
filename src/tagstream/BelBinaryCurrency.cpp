/*
 * Keeps the amount as a signed count of ten-thousandths and converts it to and from decimal text
 * without floating point. ValueText prints the whole and fraction parts of the magnitude.
 * SetAsText accumulates digits into an unsigned magnitude, checked against the limit for its sign.
 * Only SetAmount takes a double.
 */
#include "BelBinaryCurrency.h"
#include "BelBinaryReader.h"
#include "BelBinaryWriter.h"

#include <cmath>

// A negative magnitude may reach 2^63, one more than a positive one can.
static constexpr std::uint64_t Int64Limit = 0x8000000000000000ULL; // 2^63

bool TBelBinaryCurrency::SetAmount(double amount) {
  if (!std::isfinite(amount))
    return false;
  // nearbyint rounds in the current rounding mode, which by default rounds ties to even.
  const double scaled = std::nearbyint(amount * Scale);
  // An amount so large that scaling overflows to infinity fails this test too.
  if (!(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0))
    return false;
  SetValue(std::int64_t(scaled));
  return true;
}

void TBelBinaryCurrency::WriteValue(TBelBinaryWriter &writer) const { writer.WriteU64(std::uint64_t(m_Value)); }

bool TBelBinaryCurrency::DoReadValue(TBelBinaryReader &reader) {
  std::uint64_t raw = 0;
  if (!reader.ReadU64(raw))
    return false;
  m_Value = std::int64_t(raw);
  return true;
}

QString TBelBinaryCurrency::ValueText() const {
  const bool negative = m_Value < 0;
  // Negating in unsigned arithmetic keeps the lowest value valid: a raw -2^63 gives the magnitude
  // 2^63.
  const std::uint64_t magnitude = negative ? ~std::uint64_t(m_Value) + 1 : std::uint64_t(m_Value);
  QString text = QString::number(magnitude / Scale);
  // A raw -15000 gives magnitude 15000, whole part 1 and fraction 5000; padded to "5000" and
  // trimmed to "5", the text is "-1.5".
  std::uint64_t fraction = magnitude % Scale;
  if (fraction != 0) {
    QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
    while (digits.endsWith(u'0'))
      digits.chop(1);
    text += u'.' + digits;
  }
  return negative ? u'-' + text : text;
}

bool TBelBinaryCurrency::SetAsText(const QString &text) {
  const QString trimmed = text.trimmed();
  qsizetype pos = 0;
  bool negative = false;
  if (pos < trimmed.size() && (trimmed[pos] == u'-' || trimmed[pos] == u'+'))
    negative = trimmed[pos++] == u'-';
  QString whole;
  QString fraction;
  // Only ASCII digits count; other Unicode digits stop the scan and then fail the end check.
  while (pos < trimmed.size() && trimmed[pos].isDigit() && trimmed[pos].unicode() < 128)
    whole += trimmed[pos++];
  if (pos < trimmed.size() && trimmed[pos] == u'.') {
    ++pos;
    while (pos < trimmed.size() && trimmed[pos].isDigit() && trimmed[pos].unicode() < 128)
      fraction += trimmed[pos++];
  }
  // Accepts ".5" and "5.", but not "", "-" or ".".
  if (pos != trimmed.size() || (whole.isEmpty() && fraction.isEmpty()))
    return false;

  // Digits of the amount in ten-thousandths, with overflow checks.
  const std::uint64_t limit = negative ? Int64Limit : Int64Limit - 1;
  std::uint64_t magnitude = 0;
  auto appendDigit = [&](int digit) {
    // The same test as magnitude * 10 + digit > limit, but without overflowing.
    if (magnitude > (limit - std::uint64_t(digit)) / 10)
      return false;
    magnitude = magnitude * 10 + std::uint64_t(digit);
    return true;
  };
  for (QChar c : whole)
    if (!appendDigit(c.digitValue()))
      return false;
  // Exactly four fraction digits enter the magnitude, padded with zeros, so "2.5" becomes 25000.
  for (int i = 0; i < 4; ++i)
    if (!appendDigit(i < fraction.size() ? fraction[i].digitValue() : 0))
      return false;
  if (fraction.size() > 4) {
    const int first = fraction[4].digitValue();
    bool restNonZero = false;
    for (qsizetype i = 5; i < fraction.size(); ++i)
      restNonZero = restNonZero || fraction[i] != u'0';
    // Half to even on the magnitude: "1.23455" gives 12345, and the fifth digit 5 with nothing
    // after it and an odd magnitude rounds that to 12346; "1.23445" stays 12344.
    if (first > 5 || (first == 5 && (restNonZero || (magnitude & 1)))) {
      // Rounding up past the limit would overflow, so the text is refused.
      if (magnitude == limit)
        return false;
      ++magnitude;
    }
  }
  SetValue(negative ? std::int64_t(~magnitude + 1) : std::int64_t(magnitude));
  return true;
}
