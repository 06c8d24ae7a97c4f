#pragma once
// Two parameter sets side by side: one row per value that differs, and the
// means to carry a value from one side to the other.
//
// A side is anything that gives a whole parameter list: the project's own
// values, the controller's (read in one block transfer), a snapshot, a
// parameter file or the defaults. Sets from two different controllers can
// be compared, but the user is warned: their values were made for
// different machines.

#include "model/ParamTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <limits>

class TParameterFile;
class TParameters;

struct TCompareSide {
  // What the side is, for the user: "defaults", "device", a file name.
  QString Label;
  QStringList Lines;
  // The controller the values come from; empty when not known (the
  // defaults, a plain file).
  QString Serial;
  QString Series;
};

struct TCompareRow {
  TParamTypes Kind = ptUnknown;
  // For kinds kept per valve pair (ptR20, ptDoub) the pair's first valve.
  int Channel = 0;
  int Line = 0;
  int Left = 0;
  int Right = 0;
  QString PinName;

  bool operator==(const TCompareRow &) const = default;
};

class TParameterCompare {
public:
  // The pin name of a kind and channel, for the rows; may be empty.
  using TPinNamer = std::function<QString(TParamTypes kind, int channel)>;

  // A value a side does not know: a missing or unreadable line, or one the
  // project has not read from its controller yet.
  static constexpr int Unknown = std::numeric_limits<int>::min();

  // Every line that belongs to a parameter and differs, in line order.
  // Lines no parameter maps to are carried along by the files and not
  // compared; nor is a value either side does not know: a difference with
  // an unknown value is none anybody could act on (and applying it would
  // write a placeholder), so only their number is told (UnknownCount).
  static QList<TCompareRow> Compare(const QStringList &left, const QStringList &right, const TPinNamer &namer = {});
  static QList<TCompareRow> Compare(const TCompareSide &left, const TCompareSide &right, const TPinNamer &namer = {})
  {
    return Compare(left.Lines, right.Lines, namer);
  }

  // How many parameter values of the side are unknown.
  static int UnknownCount(const QStringList &lines);

  // Empty when the two sides may come from the same controller; otherwise a
  // sentence saying that serial numbers or series differ.
  static QString SideWarning(const TCompareSide &left, const TCompareSide &right);

  // The rows whose pin name, setting name or kind name contains the text (any case).
  static QList<TCompareRow> Filter(const QList<TCompareRow> &rows, const QString &text);

  // The row's value into the file's list (the file itself is not saved).
  static void ApplyToFile(TParameterFile &file, const TCompareRow &row, int value);
  // The row's value into the parameter set through the setters the editors
  // use, so that it is written and verified like any edit. False (why says
  // why) for a kind that is not an editable setting.
  static bool ApplyToParameters(TParameters &parameters, const TCompareRow &row, int value, QString &why);

  // The kind and channel of a parameter line; false for a line no
  // parameter maps to.
  static bool LineParameter(int line, TParamTypes &kind, int &channel);
};
