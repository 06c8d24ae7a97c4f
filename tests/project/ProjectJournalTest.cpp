// The change journal as the project keeps it in its file.
#include "FakeLink.h"
#include "ProjectTestSupport.h"
#include "model/EditHistory.h"
#include "project/ConnectionHeader.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

QStringList Described(const TChangeJournal &journal)
{
  QStringList out;
  for (const TJournalEntry &e : journal.Entries())
    out << QStringLiteral("%1 %2 %3 %4->%5 %6 %7 %8")
             .arg(e.Time.toString(Qt::ISODate), ParamTypeName(e.Kind))
             .arg(e.Channel)
             .arg(e.OldValue)
             .arg(e.NewValue)
             .arg(VerifyStateWord(e.Outcome))
             .arg(e.ControllerValue)
             .arg(e.ThisSession ? "now" : "before");
  return out;
}

} // namespace

TEST(ProjectJournal, EditsAreKeptInTheFileAndComeBackAsEarlierSessions)
{
  TProjectFixture f;
  TFakeLink link;
  f.Parameters.SetLink(&link);
  f.Parameters.GetUserParameter(3)->SetValue(17);
  f.Parameters.Dispatch(ParamAddress(ptUserParam, 3), 16);
  link.Offline = true;
  f.Parameters.GetPropValve(1)->SetIMax(640);
  f.Parameters.GetSecretParameter(2)->SetValue(5);
  ASSERT_EQ(f.Project->Journal().Count(), 3);
  EXPECT_FALSE(f.Project->IsSaved());
  const QStringList before = Described(f.Project->Journal());

  ASSERT_TRUE(f.Project->SaveToFile(f.File("j.qxv")));
  auto loaded = f.MakeProject();
  ASSERT_TRUE(loaded->LoadFromFile(f.File("j.qxv")));
  QStringList expected = before;
  expected.replaceInStrings(QStringLiteral(" now"), QStringLiteral(" before"));
  EXPECT_EQ(Described(loaded->Journal()), expected);
  EXPECT_EQ(expected[0], QString("2024-03-05T14:30:15 ptUserParam 3 -1->17 differs 16 before"));
  EXPECT_TRUE(expected[2].startsWith("2024-03-05T14:30:15 ptSecretParam 2 ")) << expected[2].toStdString();
  f.Parameters.SetLink(nullptr);
}

// A change saved while it still waited for its read-back never got one in
// that session: it comes back as failed, not as pending for ever.
TEST(ProjectJournal, AChangeSavedWhilePendingComesBackAsFailed)
{
  TProjectFixture f;
  TFakeLink link;
  f.Parameters.SetLink(&link);
  f.Parameters.GetUserParameter(3)->SetValue(17);
  ASSERT_EQ(f.Project->Journal().Entry(0).Outcome, TVerifyState::vsPending);
  ASSERT_TRUE(f.Project->SaveToFile(f.File("p.qxv")));
  auto loaded = f.MakeProject();
  ASSERT_TRUE(loaded->LoadFromFile(f.File("p.qxv")));
  ASSERT_EQ(loaded->Journal().Count(), 1);
  EXPECT_EQ(loaded->Journal().Entry(0).Outcome, TVerifyState::vsFailed);
  f.Parameters.SetLink(nullptr);
}

TEST(ProjectJournal, UnknownChildrenAreSkippedAndOlderFilesLoadWithoutJournal)
{
  TProjectFixture f;
  f.MakeZemo4WithBoard();
  f.Parameters.GetUserParameter(1)->SetValue(9);
  // A file from a later version with a child this reader does not know,
  // between the ones it does.
  TBelBinaryStreamData stream;
  stream.SetHeaderText(TProject::FileHeaderText);
  f.Project->BuildTree(stream);
  TBelBinaryTag *project = stream.FindChild(QStringLiteral("Project"));
  ASSERT_NE(project->FindChild(QStringLiteral("ChangeJournal")), nullptr);
  project->AddChild(QStringLiteral("SomethingNewer"))->AddInt64(QStringLiteral("X"), 1);
  stream.SaveToFile(f.File("newer.qxv"));

  auto reader = f.MakeProject();
  ASSERT_TRUE(reader->LoadFromFile(f.File("newer.qxv")));
  EXPECT_EQ(reader->Modules().Count(), 2);
  EXPECT_EQ(reader->Journal().Count(), 1);

  // An older file: no journal child at all. The reader's journal starts empty.
  TBelBinaryStreamData older;
  older.SetHeaderText(TProject::FileHeaderText);
  f.Project->BuildTree(older);
  TBelBinaryTag *olderProject = older.FindChild(QStringLiteral("Project"));
  for (qsizetype i = olderProject->ChildCount() - 1; i >= 0; --i)
    if (olderProject->Child(i)->Name() == QLatin1String("ChangeJournal"))
      olderProject->DeleteChild(i);
  ASSERT_EQ(olderProject->FindChild(QStringLiteral("ChangeJournal")), nullptr);
  older.SaveToFile(f.File("older.qxv"));
  ASSERT_TRUE(reader->LoadFromFile(f.File("older.qxv")));
  EXPECT_EQ(reader->Modules().Count(), 2);
  EXPECT_EQ(reader->Journal().Count(), 0);
}

TEST(ProjectJournal, RenamesAreJournaledKeptInTheFileAndUndoneByName)
{
  TProjectFixture f;
  f.MakeZemo4WithBoard();
  TEditHistory history(f.Parameters, f.Project->Journal());
  // A pin that shares type and channel with an earlier one (ground pins
  // have no channel): only its place tells it apart.
  TConnectionHeader *pin = nullptr;
  QSet<QPair<int, int>> seen;
  for (qsizetype m = 0; m < f.Project->Modules().Count() && !pin; ++m)
    for (qsizetype h = 0; h < f.Project->Modules().Items(m)->Count() && !pin; ++h) {
      TConnectionHeader *header = f.Project->Modules().Items(m)->Items(h);
      const QPair<int, int> key(header->PinConnectionType(), header->PinChannel());
      if (seen.contains(key))
        pin = header;
      seen.insert(key);
    }
  ASSERT_NE(pin, nullptr);
  const TConnectionType pinType = pin->PinConnectionType();
  ASSERT_NE(f.Project->FindConnectionHeader(pinType, pin->PinChannel()), pin);
  const QString pinDefault = pin->Name();
  IConnectionHeader *user = f.Parameters.GetUserParameter(4)->ConnectionHeader();
  const QString userDefault = user->Name();

  EXPECT_TRUE(f.Parameters.RenameByUser(*pin, QStringLiteral("Boom pressure")));
  EXPECT_TRUE(f.Parameters.RenameByUser(*user, QStringLiteral("Lift delay")));
  // Typing the name it already has is no change.
  EXPECT_FALSE(f.Parameters.RenameByUser(*user, QStringLiteral("Lift delay")));
  ASSERT_EQ(f.Project->Journal().Count(), 2);
  const TJournalEntry first = f.Project->Journal().Entry(0);
  EXPECT_EQ(first.NamedType, pinType);
  EXPECT_EQ(first.Channel, pin->PinChannel());
  // Pins without a channel of their own are told apart by their place.
  EXPECT_FALSE(first.Place.isEmpty());
  EXPECT_EQ(first.Place, pin->PinPlace());
  EXPECT_EQ(first.OldName, pinDefault);
  EXPECT_EQ(first.NewName, QString("Boom pressure"));
  EXPECT_EQ(first.Outcome, TVerifyState::vsNone);
  EXPECT_EQ(f.Project->Journal().Entry(1).NamedType, ctUserParameter);

  // Undo goes through the same rename (and is journaled like it).
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(user->Name(), userDefault);
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(pin->Name(), pinDefault);
  EXPECT_EQ(f.Project->Journal().Count(), 4);
  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(pin->Name(), QString("Boom pressure"));

  // Another project takes the parameter set over: read last.
  ASSERT_TRUE(f.Project->SaveToFile(f.File("names.qxv")));
  auto loaded = f.MakeProject();
  ASSERT_TRUE(loaded->LoadFromFile(f.File("names.qxv")));
  ASSERT_EQ(loaded->Journal().Count(), 5);
  TJournalEntry back = loaded->Journal().Entry(0);
  EXPECT_FALSE(back.ThisSession);
  back.ThisSession = true;
  EXPECT_EQ(back, first);
}

// A pin whose name is still its default keeps the default (in whatever
// language is spoken when it is shown) when only its device or remark is
// filled in: nothing of the default is frozen as a typed name.
TEST(ProjectJournal, FillingInADeviceKeepsTheDefaultNameLive)
{
  TProjectFixture f;
  f.MakeZemo4WithBoard();
  TConnectionHeader *pin = f.Project->Modules().Items(0)->Items(0);
  ASSERT_TRUE(pin->IsDefault());
  const QString shown = pin->Name();
  pin->SetDevice(QStringLiteral("Pump 3"));
  EXPECT_FALSE(pin->IsDefault());
  EXPECT_EQ(pin->Name(), pin->DefaultName());
  EXPECT_EQ(pin->Name(), shown);
  EXPECT_TRUE(pin->StoredName().isEmpty());
  // A name typed afterwards is the user's own.
  pin->SetName(QStringLiteral("Boom pump"));
  EXPECT_EQ(pin->Name(), QStringLiteral("Boom pump"));
}
