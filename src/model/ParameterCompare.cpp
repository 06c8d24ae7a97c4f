/*
 * Compares two parameter lists line by line and carries a chosen value into a parameter file or
 * into the live parameter set. Which kind and channel a line holds comes from a table built once
 * from TParameterFile::LineOf, so the comparison follows the file's own line map. Compare and
 * UnknownCount walk every line of that layout, skip lines no parameter owns and read values
 * through LineValue, which turns missing or unparsable text into Unknown. The two apply functions
 * do nothing with Unknown.
 */
#include "model/ParameterCompare.h"

#include "model/ParameterFile.h"
#include "model/Parameters.h"
#include "model/SettingAccess.h"
#include "model/SettingLabels.h"

#include <QVector>

namespace {

// Channel -1 marks a line that no parameter owns; LineParameter rejects such lines.
struct TLineOwner {
  TParamTypes Kind = ptUnknown;
  int Channel = -1;
};

// The owner of every line, first owner wins (a valve pair's line belongs
// to its first valve).
const QVector<TLineOwner> &LineOwners()
{
  static const QVector<TLineOwner> owners = [] {
    QVector<TLineOwner> out(TParameterFile::LineCount);
    for (int k = ptAnaTyp; k <= ptVadida; ++k)
      for (int c = 0; c < 128; ++c) {
        const int line = TParameterFile::LineOf(TParamTypes(k), c);
        if (line >= 0 && line < out.size() && out[line].Channel < 0)
          out[line] = {TParamTypes(k), c};
      }
    return out;
  }();
  return owners;
}

int LineValue(const QStringList &lines, int line)
{
  if (line >= lines.size())
    return TParameterCompare::Unknown;
  bool ok = false;
  const int value = lines[line].trimmed().toInt(&ok);
  return ok ? value : TParameterCompare::Unknown;
}

} // namespace

bool TParameterCompare::LineParameter(int line, TParamTypes &kind, int &channel)
{
  const auto &owners = LineOwners();
  if (line < 0 || line >= owners.size() || owners[line].Channel < 0)
    return false;
  kind = owners[line].Kind;
  channel = owners[line].Channel;
  return true;
}

QList<TCompareRow> TParameterCompare::Compare(const QStringList &left, const QStringList &right, const TPinNamer &namer)
{
  QList<TCompareRow> rows;
  for (int line = 0; line < TParameterFile::LineCount; ++line) {
    TCompareRow row;
    if (!LineParameter(line, row.Kind, row.Channel))
      continue;
    row.Line = line;
    row.Left = LineValue(left, line);
    row.Right = LineValue(right, line);
    // An equal pair, or a pair with one unknown side, makes no row. UnknownCount reports the
    // unknown values separately.
    if (row.Left == row.Right || row.Left == Unknown || row.Right == Unknown)
      continue;
    if (namer)
      row.PinName = namer(row.Kind, row.Channel);
    rows.append(row);
  }
  return rows;
}

int TParameterCompare::UnknownCount(const QStringList &lines)
{
  int count = 0;
  TParamTypes kind = ptUnknown;
  int channel = 0;
  for (int line = 0; line < TParameterFile::LineCount; ++line)
    if (LineParameter(line, kind, channel) && LineValue(lines, line) == Unknown)
      ++count;
  return count;
}

QString TParameterCompare::SideWarning(const TCompareSide &left, const TCompareSide &right)
{
  // A serial mismatch wins. The series is compared only when the serials do not clash, that is,
  // when either serial is empty or both are equal.
  if (!left.Serial.isEmpty() && !right.Serial.isEmpty() && left.Serial != right.Serial)
    return QStringLiteral("The two sides come from different controllers (serial numbers %1 and %2).")
      .arg(left.Serial, right.Serial);
  if (!left.Series.isEmpty() && !right.Series.isEmpty() && left.Series != right.Series)
    return QStringLiteral("The two sides come from different controller series (%1 and %2).")
      .arg(left.Series, right.Series);
  return {};
}

QList<TCompareRow> TParameterCompare::Filter(const QList<TCompareRow> &rows, const QString &text)
{
  // Text that is empty or only whitespace filters nothing and returns the rows as they are.
  if (text.trimmed().isEmpty())
    return rows;
  QList<TCompareRow> out;
  for (const TCompareRow &row : rows)
    if (row.PinName.contains(text.trimmed(), Qt::CaseInsensitive)
        || SettingLabel(row.Kind, row.Channel).contains(text.trimmed(), Qt::CaseInsensitive)
        || ParamTypeName(row.Kind).contains(text.trimmed(), Qt::CaseInsensitive))
      out.append(row);
  return out;
}

void TParameterCompare::ApplyToFile(TParameterFile &file, const TCompareRow &row, int value)
{
  if (value == Unknown)
    return;
  // Normalise pads or cuts the list to LineCount, so a short or empty file still receives the
  // value at the row's line.
  file.Normalise();
  if (row.Line >= 0 && row.Line < file.List().size())
    file.List()[row.Line] = QString::number(value);
}

bool TParameterCompare::ApplyToParameters(TParameters &parameters, const TCompareRow &row, int value, QString &why)
{
  if (value == Unknown) {
    why = QStringLiteral("The value of %1 %2 is not known.").arg(ParamTypeName(row.Kind)).arg(row.Channel);
    return false;
  }
  // Kinds whose line holds a word of several settings are taken apart the
  // way a parameter file is applied.
  switch (row.Kind) {
  case ptDither: {
    TPropValve *valve = parameters.GetPropValve(row.Channel);
    if (!valve)
      break;
    int ampl = 0, freq = 0;
    // One file word holds both amplitude and frequency, so it is split before the valve's two
    // setters are called.
    TPropValve::DecodeDither(value, ampl, freq);
    valve->SetDitherFreq(freq);
    valve->SetDitherAmpl(ampl);
    return true;
  }
  case ptR20: {
    // Both valves of the pair are found from the even channel. Example: channel 3 gives valves 2
    // and 3, and word 0x1E14 sets valve 2 to 0x1E (30) and valve 3 to 0x14 (20).
    TPropValve *first = parameters.GetPropValve(row.Channel - row.Channel % 2);
    TPropValve *second = parameters.GetPropValve(row.Channel - row.Channel % 2 + 1);
    if (!first || !second)
      break;
    first->SetResistance((value >> 8) & 0xFF);
    second->SetResistance(value & 0xFF);
    return true;
  }
  case ptDoub: {
    TPropValve *valve = parameters.GetPropValve(row.Channel);
    if (!valve)
      break;
    // Any word other than TwinCoilWord switches twin coil off.
    valve->SetTwinCoil(value == TPropValve::TwinCoilWord);
    return true;
  }
  default: {
    // Find fills why itself when the kind or channel has no setter.
    const auto access = TSettingAccess::Find(parameters, row.Kind, row.Channel, why);
    if (!access)
      return false;
    access->Set(value);
    return true;
  }
  }
  // Reached only through a break, when a valve the row names does not exist in the set.
  why = QStringLiteral("%1 has no channel %2.").arg(ParamTypeName(row.Kind)).arg(row.Channel);
  return false;
}
