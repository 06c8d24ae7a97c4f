/*
 * Holds the fixed range of each user-set kind and checks values against it, singly or across a
 * whole parameter file. Lookups scan the row table, so a kind without a row has no range and
 * passes every check. OutOfRangeSettings reads each channel's stored word, unpacks packed words
 * the way a valve does, and collects one refusal text for each value outside its row.
 */
#include "model/SettingLimits.h"

#include "model/ParameterFile.h"
#include "model/Parameters.h"

#include <array>
#include <cstdint>

namespace {

struct TLimitRow {
  TParamTypes Kind;
  TSettingRange Range;
};

constexpr int RawMax = 20000;
constexpr int ScaleLimit = 20000;
constexpr int RampMax = 32000;

// User parameters stay clear of the words the controller keeps for "no
// value": the field allows a little less than the signed word.
constexpr std::array LimitRows = {
  TLimitRow{ptAnaTyp, {0, 6}},
  TLimitRow{ptAnaMxxp, {0, RawMax}},
  TLimitRow{ptAnaMxp, {0, RawMax}},
  TLimitRow{ptAnaMnp, {0, RawMax}},
  TLimitRow{ptAnaMnn, {0, RawMax}},
  TLimitRow{ptAnaMxn, {0, RawMax}},
  TLimitRow{ptAnaMxxn, {0, RawMax}},
  TLimitRow{ptAnaPxp, {-ScaleLimit, ScaleLimit}},
  TLimitRow{ptAnaPnp, {-ScaleLimit, ScaleLimit}},
  TLimitRow{ptAnaNnp, {-ScaleLimit, ScaleLimit}},
  TLimitRow{ptAnaNxp, {-ScaleLimit, ScaleLimit}},
  TLimitRow{ptAnaExp, {0, 10000}},
  TLimitRow{ptAnaRampPu, {0, RampMax}},
  TLimitRow{ptAnaRampPd, {0, RampMax}},
  TLimitRow{ptAnaRampNu, {0, RampMax}},
  TLimitRow{ptAnaRampNd, {0, RampMax}},
  TLimitRow{ptAnaRampDi, {0, RampMax}},
  TLimitRow{ptAnaRampPu2, {0, RampMax}},
  TLimitRow{ptAnaRampPd2, {0, RampMax}},
  TLimitRow{ptAnaRampNu2, {0, RampMax}},
  TLimitRow{ptAnaRampNd2, {0, RampMax}},
  TLimitRow{ptAnaRampDi2, {0, RampMax}},
  // Half the amplitude fills the dither word's high byte; the frequency is
  // kept as a period of 4 to 40 ms in its low byte.
  TLimitRow{ptDitherAmp, {0, 480}},
  TLimitRow{ptDitherFreq, {25, 250, true}},
  TLimitRow{ptAMaxMa, {50, 1130}},
  TLimitRow{ptAMinMa, {0, 3100}},
  TLimitRow{ptAIprMa, {-500, 3100}},
  // One byte of the pair word each.
  TLimitRow{ptR20, {2, 60}},
  TLimitRow{ptDoub, {0, 1}},
  TLimitRow{ptPWM, {0, 1}},
  TLimitRow{ptNormalDither, {0, 1}},
  TLimitRow{ptUserParam, {-32630, 32600}},
  TLimitRow{ptSecretParam, {INT16_MIN, INT16_MAX}},
};

} // namespace

std::optional<TSettingRange> SettingRange(TParamTypes kind)
{
  // The first row for the kind wins; each kind appears in exactly one row.
  for (const TLimitRow &row : LimitRows) {
    if (row.Kind == kind)
      return row.Range;
  }
  return std::nullopt;
}

bool InSettingRange(TParamTypes kind, int value)
{
  const auto range = SettingRange(kind);
  return !range || range->Contains(value);
}

QString SettingRangeRefusal(TParamTypes kind, int channel, int value)
{
  const auto range = SettingRange(kind);
  // A kind without a range is printed as 0 .. 0.
  return QStringLiteral("%1(%2): %3 is outside %4 .. %5.")
    .arg(ParamTypeName(kind))
    .arg(channel)
    .arg(value)
    .arg(range ? range->Min : 0)
    .arg(range ? range->Max : 0);
}

QStringList OutOfRangeSettings(TParameterFile &file)
{
  QStringList refusals;
  const auto check = [&](TParamTypes kind, int channel, int value) {
    // UnknownValue words are skipped, so entries never set produce no refusal.
    if (value != TParameters::UnknownValue && !InSettingRange(kind, value))
      refusals << SettingRangeRefusal(kind, channel, value);
  };
  // The channel counts come from TParameters, so each kind is checked on every channel it has.
  for (int c = 0; c < TParameters::AnalogInputCount; ++c) {
    for (int k = ptAnaTyp; k <= ptAnaExp; ++k)
      check(TParamTypes(k), c, file.GetValue(TParamTypes(k), c));
  }
  for (int c = 0; c < TParameters::PropValveCount; ++c) {
    int ampl = 0;
    int freq = 0;
    // The frequency row allows 0 besides 25 .. 250, so a word without dither passes its frequency
    // check.
    TPropValve::DecodeDither(file.GetValue(ptDither, c), ampl, freq);
    // Without dither (frequency 0) the amplitude is not in the word.
    check(ptDitherFreq, c, freq);
    if (freq != 0)
      check(ptDitherAmp, c, ampl);
    for (TParamTypes kind : {ptAMaxMa, ptAMinMa, ptAIprMa})
      check(kind, c, file.GetValue(kind, c));
    // Two valves share one resistance word: even channels take its high byte and odd ones its low
    // byte, e.g. word 0x0A14 gives 10 for channel 0 and 20 for channel 1.
    const int pair = file.GetValue(ptR20, c);
    check(ptR20, c, c % 2 != 0 ? (pair & 0xFF) : ((pair >> 8) & 0xFF));
  }
  for (int c = 0; c < TParameters::RampCount; ++c) {
    for (int k = ptAnaRampPu; k <= ptAnaRampDi2; ++k)
      check(TParamTypes(k), c, file.GetValue(TParamTypes(k), c));
  }
  for (int c = 0; c < TParameters::UserParameterCount; ++c)
    check(ptUserParam, c, file.GetValue(ptUserParam, c));
  // An empty list means every checked value lies within its range.
  return refusals;
}
