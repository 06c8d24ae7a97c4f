#include "model/StdDefaultParameters.h"

#include "model/ParameterFile.h"

namespace {

struct TKindDefault {
  TParamTypes Kind;
  int Value;
};

// Analog inputs 24..31 get a wider positive band and a stronger filter.
constexpr int CurrentInputFirst = 24;
constexpr int CurrentInputLast = 31;

} // namespace

QStringList StdDefaultParameters()
{
  TParameterFile file;
  file.Normalise();
  QStringList &lines = file.List();
  for (QString &line : lines)
    line = QStringLiteral("-1");
  lines[TParameterFile::MarkerLine] = TParameterFile::Marker;

  auto setAll = [&file](TParamTypes kind, int channels, int value) {
    for (int c = 0; c < channels; ++c)
      file.SetValue(kind, c, value);
  };
  auto setRange = [&file](TParamTypes kind, int first, int last, int value) {
    for (int c = first; c <= last; ++c)
      file.SetValue(kind, c, value);
  };

  // Analog inputs.
  constexpr TKindDefault analog[] = {
    {ptAnaTyp, 3}, {ptAnaMxxp, 1000}, {ptAnaMxp, 850}, {ptAnaMnp, 550}, {ptAnaMnn, 450},
    {ptAnaMxn, 150}, {ptAnaMxxn, 0}, {ptAnaPxp, 1000}, {ptAnaPnp, 0}, {ptAnaNnp, 0},
    {ptAnaNxp, -1000}, {ptAnaExp, 4},
  };
  for (const TKindDefault &d : analog)
    setAll(d.Kind, 48, d.Value);
  setRange(ptAnaMxp, CurrentInputFirst, CurrentInputLast, 1000);
  setRange(ptAnaMxn, CurrentInputFirst, CurrentInputLast, 0);
  setRange(ptAnaExp, CurrentInputFirst, CurrentInputLast, 8);

  // Valves: dither 0xC814 (amplitude 400, period 20 ms), 6 ohm coils; the
  // valves from 4 on are twin coils.
  setAll(ptDither, 16, -14316);
  setAll(ptAMaxMa, 16, 580);
  setAll(ptAMinMa, 16, 280);
  setAll(ptAIprMa, 16, 0);
  setAll(ptR20, 16, 1542);
  setRange(ptDoub, 0, 3, 0);
  setRange(ptDoub, 4, 15, 257);

  // Ramps.
  constexpr TKindDefault ramps[] = {
    {ptAnaRampPu, 1}, {ptAnaRampPd, 2}, {ptAnaRampNu, 3}, {ptAnaRampNd, 4}, {ptAnaRampDi, 1000},
    {ptAnaRampPu2, 2}, {ptAnaRampPd2, 3}, {ptAnaRampNu2, 4}, {ptAnaRampNd2, 5}, {ptAnaRampDi2, 1001},
  };
  for (const TKindDefault &d : ramps)
    setAll(d.Kind, 64, d.Value);

  // User parameters stay -1; a few secret parameters have starting values of
  // their own; Vadida values start at 0.
  const int secretDefaults[][2] = {
    {0, 20210}, {10, 5429}, {11, -1279}, {12, -1812}, {19, -3595},
    {20, -8232}, {29, -59}, {31, 0}, {35, 0}, {37, 0},
  };
  for (const auto &d : secretDefaults)
    file.SetValue(ptSecretParam, d[0], d[1]);
  setAll(ptVadida, 50, 0);

  // Lines no parameter kind maps to, carried as the controller expects them.
  const int fixedLines[][2] = {{56, 7720}, {66, 0}, {67, 2}, {84, -7168}, {85, 1285}, {86, 1567}};
  for (const auto &d : fixedLines)
    lines[d[0]] = QString::number(d[1]);
  for (int n = 951; n <= 966; ++n)
    lines[n] = QStringLiteral("25700");
  for (int n = 967; n <= 982; ++n)
    lines[n] = QStringLiteral("0");
  for (int n = 983; n <= 998; ++n)
    lines[n] = QStringLiteral("257");
  lines[TParameterFile::MirrorLine] = lines.at(TParameterFile::MirroredLine);

  lines[0] = TParameterFile::Prefix + lines.at(0);
  return lines;
}
