/*
 * Tests that compare two parameter line lists and apply single differences back. Compare looks
 * only at lines owned by a (kind, channel) and returns one row per differing value. Each row holds
 * kind, channel, line, both values and a name from an optional namer. Filter narrows the rows by
 * text. SideWarning reports lists that come from different controllers. ApplyToParameters writes a
 * row's value through the model setters and refuses what it cannot set, giving a reason;
 * ApplyToFile changes a single line. Placeholders for unknown values are counted by UnknownCount
 * and never reported as differences.
 */
#include "ModelTestSupport.h"
#include "model/ParameterCompare.h"
#include "model/ParameterFile.h"
#include "model/Parameters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Both sides start from the same normalised standard list, so only the lines a test changes
// differ.
QStringList Standard()
{
  TParameterFile file;
  file.AssignStandardList();
  file.Normalise();
  return file.List();
}

} // namespace

TEST(ParameterCompare, ListsEachDifferingValueOnceInBothDirections)
{
  const QStringList left = Standard();
  QStringList right = left;
  right[TParameterFile::LineOf(ptAMaxMa, 0)] = QStringLiteral("600");
  right[TParameterFile::LineOf(ptUserParam, 3)] = QStringLiteral("17");
  right[TParameterFile::LineOf(ptR20, 5)] = QStringLiteral("1543");
  right[TParameterFile::LineOf(ptAnaRampNd2, 60)] = QStringLiteral("9");
  // A line no parameter owns is carried along, not compared.
  right[57] = QStringLiteral("12345");

  const auto namer = [](TParamTypes kind, int channel) {
    return kind == ptUserParam ? QStringLiteral("User %1").arg(channel) : QString();
  };
  const QList<TCompareRow> rows = TParameterCompare::Compare(left, right, namer);
  const int amax = left[TParameterFile::LineOf(ptAMaxMa, 0)].toInt();
  const int user = left[TParameterFile::LineOf(ptUserParam, 3)].toInt();
  const int r20 = left[TParameterFile::LineOf(ptR20, 5)].toInt();
  const int nd2 = left[TParameterFile::LineOf(ptAnaRampNd2, 60)].toInt();
  // Rows come in line order (0, 50, 1123, 1429). Only ptUserParam gets a name, because the namer
  // returns empty text for all other kinds.
  const QList<TCompareRow> expected{
    {ptAMaxMa, 0, 0, amax, 600, {}},
    {ptR20, 4, 50, r20, 1543, {}},
    {ptUserParam, 3, 1123, user, 17, QStringLiteral("User 3")},
    {ptAnaRampNd2, 60, 1429, nd2, 9, {}},
  };
  EXPECT_EQ(rows, expected);

  // Comparing the other way round only swaps Left and Right in each row.
  QList<TCompareRow> reversed = TParameterCompare::Compare(right, left, namer);
  for (TCompareRow &row : reversed)
    std::swap(row.Left, row.Right);
  EXPECT_EQ(reversed, expected);
  EXPECT_TRUE(TParameterCompare::Compare(left, left).isEmpty());

  // "user" matches one row although both "User 3" and ptUserParam are capitalised, so matching
  // ignores case. "ptA" picks out ptAMaxMa and ptAnaRampNd2, and empty text keeps every row.
  EXPECT_EQ(TParameterCompare::Filter(rows, QStringLiteral("user")).size(), 1);
  EXPECT_EQ(TParameterCompare::Filter(rows, QStringLiteral("ptA")).size(), 2);
  EXPECT_EQ(TParameterCompare::Filter(rows, QString()).size(), 4);
}

TEST(ParameterCompare, WarnsWhenTheSidesComeFromDifferentControllers)
{
  struct TCase {
    const char *LeftSerial, *LeftSeries, *RightSerial, *RightSeries;
    const char *Expected; // part of the warning; empty: none
  };
  // A warning appears only when both sides carry a serial number or a series and the values
  // differ. A missing serial on one side does not stop the series check.
  const TCase cases[] = {
    {"4242", "ZEMO4", "4242", "ZEMO4", ""},
    {"4242", "ZEMO4", "5151", "ZEMO4", "serial numbers 4242 and 5151"},
    {"", "", "5151", "ZEMO4", ""},
    {"4242", "ZEMO4", "", "ZEMO8", "series (ZEMO4 and ZEMO8)"},
    {"", "", "", "", ""},
  };
  for (const TCase &c : cases) {
    const TCompareSide left{QStringLiteral("a"), {}, c.LeftSerial, c.LeftSeries};
    const TCompareSide right{QStringLiteral("b"), {}, c.RightSerial, c.RightSeries};
    const QString warning = TParameterCompare::SideWarning(left, right);
    if (*c.Expected == 0)
      EXPECT_TRUE(warning.isEmpty()) << warning.toStdString();
    else
      EXPECT_TRUE(warning.contains(QString::fromLatin1(c.Expected))) << warning.toStdString();
    // The warning must not depend on which side is left.
    EXPECT_EQ(TParameterCompare::SideWarning(right, left).isEmpty(), warning.isEmpty());
  }
}

TEST(ParameterCompare, ApplyingToTheControllerGoesThroughTheSetters)
{
  TFakeLink link;
  TParameters params{{}, &link};
  // While offline, the setters change the model without sending requests. The dispatched 580 then
  // stands for the controller's reply, and clearing the log leaves only what the apply sends.
  link.Offline = true;
  params.GetPropValve(2)->SetIMax(580);
  params.GetPropValve(4)->SetResistance(6);
  params.GetPropValve(5)->SetResistance(6);
  link.Offline = false;
  params.Dispatch(ParamAddress(ptAMaxMa, 2), 580);
  link.Requests.clear();

  QString why;
  // Applying sends one write of 700 to the channel-2 address. The value stays pending until the
  // controller echoes it back.
  ASSERT_TRUE(TParameterCompare::ApplyToParameters(params, {ptAMaxMa, 2, 2, 580, 700, {}}, 700, why));
  EXPECT_EQ(link.Requests.value(0), (TFakeLink::TRequest{'W', ParamAddress(ptAMaxMa, 2), {700}}));
  EXPECT_EQ(params.GetPropValve(2)->VerifyState(ptAMaxMa), TVerifyState::vsPending);
  params.Dispatch(ParamAddress(ptAMaxMa, 2), 700);
  EXPECT_EQ(params.GetPropValve(2)->VerifyState(ptAMaxMa), TVerifyState::vsConfirmed);

  // The pair word sets both valves' resistances.
  link.Offline = true;
  // The pair word 0x0907 splits into 9 for valve 4 (high byte) and 7 for valve 5 (low byte).
  // Offline, no request is sent.
  ASSERT_TRUE(TParameterCompare::ApplyToParameters(params, {ptR20, 4, 50, 0x0606, 0x0907, {}}, 0x0907, why));
  EXPECT_EQ(params.GetPropValve(4)->Resistance(), 9);
  EXPECT_EQ(params.GetPropValve(5)->Resistance(), 7);

  // ptVadida cannot be applied to the controller, and the refusal gives a reason.
  EXPECT_FALSE(TParameterCompare::ApplyToParameters(params, {ptVadida, 1, 1376, 0, 1, {}}, 1, why));
  EXPECT_FALSE(why.isEmpty());
}

TEST(ParameterCompare, ApplyingToAFileChangesOnlyThatLine)
{
  QTemporaryDir dir;
  TParameterFile file;
  file.AssignStandardList();
  // The comma operator normalises first and then copies the list.
  const QStringList before = (file.Normalise(), file.List());
  TParameterCompare::ApplyToFile(file, {ptUserParam, 3, 1123, 0, 17, {}}, 17);
  file.SaveToFile(dir.filePath("p.txt"));
  TParameterFile reread;
  reread.LoadFromFile(dir.filePath("p.txt"));
  const QList<TCompareRow> rows = TParameterCompare::Compare(before, reread.List());
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].Kind, ptUserParam);
  EXPECT_EQ(rows[0].Right, 17);
}

// A value one side does not know is no difference: a project not yet read
// from its controller holds placeholders, and a short file simply ends.
// Negative values still count, since settings hold them.
TEST(ParameterCompare, UnknownValuesAreCountedNeverListedNorApplied)
{
  const QStringList known = Standard();
  QStringList notRead = known;
  const int amax = TParameterFile::LineOf(ptAMaxMa, 0);
  const int user = TParameterFile::LineOf(ptUserParam, 3);
  for (int line : {amax, TParameterFile::LineOf(ptAMaxMa, 1)})
    notRead[line] = QString::number(TParameters::UnknownValue);
  notRead[user] = QStringLiteral("-7");
  // The short file ends just before the ptAMaxMa line, so every line from there on is unknown on
  // that side.
  const QStringList shortFile = known.mid(0, amax);

  ASSERT_NE(known[user], QStringLiteral("-7"));
  const QList<TCompareRow> rows = TParameterCompare::Compare(known, notRead);
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows.front().Kind, ptUserParam);
  EXPECT_EQ(rows.front().Right, -7);
  EXPECT_EQ(TParameterCompare::UnknownCount(notRead), 2);
  EXPECT_EQ(TParameterCompare::UnknownCount(known), 0);
  for (const TCompareRow &row : TParameterCompare::Compare(shortFile, known))
    EXPECT_LT(row.Line, amax);
  EXPECT_GT(TParameterCompare::UnknownCount(shortFile), 0);

  TParameters parameters;
  // A row whose new value is the Unknown placeholder is refused with a reason.
  TCompareRow row{ptAMaxMa, 0, amax, 600, TParameterCompare::Unknown, {}};
  QString why;
  EXPECT_FALSE(TParameterCompare::ApplyToParameters(parameters, row, row.Right, why));
  EXPECT_FALSE(why.isEmpty());
}
