/*
 * Tests whole tag-stream files through TBelBinaryStreamData. A file holds a length-prefixed
 * signature class name and a two-byte format version, which must be 1. After it come the header
 * text and writer version, then a root tag with its name, attribute records and nested child tags.
 * The tests pin exact layouts, load a hand-written fixture and save it byte for byte, map bad
 * input to the read results rrNoTagStream, rrWrongVersion or rrDamaged, bound nesting depth, and
 * check that file errors throw EBelBinaryError and leave existing files untouched. Derived
 * attribute types must be registered to be written, and a reader that does not know one gets the
 * recorded base type.
 */
#include "HexNotation.h"
#include "TagStreamBytes.h"
#include "tagstream/BelBinaryError.h"
#include "tagstream/BelBinaryFloat.h"
#include "tagstream/BelBinaryGraphic.h"
#include "tagstream/BelBinaryStreamData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>


// A missing fixture gives an empty array, and every caller asserts against that before using it.
static QByteArray Fixture(const char *name) {
  QFile file(QStringLiteral(ZEMO_TEST_DATA_DIR "/tagstream/") + name);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return ParseHexNotation(file.readAll());
}

// A file holding one root tag with the given attribute records.
static QByteArray FileWithRecords(int count, const QByteArray &records) {
  // The root tag has an empty name, the given four-byte attribute count and records, and a child
  // count of zero.
  return FileHead("H", "1.0.0.0") + Short("") + LittleEndian(std::uint32_t(count), 4) + records + Hex("00000000");
}

TEST(TagStreamFile, EmptyTreeLayout) {
  TBelBinaryStreamData data;
  data.SetHeaderText("QUOR ZEMO VT Project");
  data.SetWriterVersion("1.2.3.4");
  const QByteArray bytes = data.SaveToBytes();
  // 21 bytes of signature (a length byte and 20 letters), 2 of version, 21 of header text, 8 of
  // writer version, a root name length of 0, and two zero counts: 60 bytes.
  EXPECT_EQ(bytes.size(), 21 + 2 + (1 + 20) + (1 + 7) + 1 + 4 + 4);
  EXPECT_EQ(bytes, Hex("14") + "TBelBinaryStreamData" + Hex("01 00") + Hex("14") + "QUOR ZEMO VT Project" +
                       Hex("07") + "1.2.3.4" + Hex("00 00000000 00000000"));
}

TEST(TagStreamFile, AttributeLayouts) {
  struct TCase {
    const char *Name;
    std::function<void(TBelBinaryTag &)> Add;
    QByteArray Record;
  };
  // A standard record is type code, name, empty flag and value. A derived type is written as code
  // 00, then its base code (01, Blob), then its class name with a length byte (0x10 = 16 letters),
  // followed by the usual name, flag and value.
  const TCase cases[] = {
    {"Int64 Pin 7", [](TBelBinaryTag &t) { t.AddInt64("Pin", 7); },
     Hex("11 03") + "Pin" + Hex("00 07 00 00 00 00 00 00 00")},
    {"WideString A ab", [](TBelBinaryTag &t) { t.AddWideString("A", "ab"); },
     Hex("13 01 41 00 02 00 00 00 61 00 62 00")},
    {"Double 1.5", [](TBelBinaryTag &t) { t.Attributes().Add<TBelBinaryDouble>("D")->SetValue(1.5); },
     Hex("07 01 44 00 00 00 00 00 00 00 00 C0 FF 3F")},
    {"Boolean true", [](TBelBinaryTag &t) { t.AddBoolean("IsDefault", true); },
     Hex("02 09") + "IsDefault" + Hex("00 01")},
    {"empty WideString", [](TBelBinaryTag &t) { t.Attributes().Add<TBelBinaryWideString>("W"); },
     Hex("13 01 57 01")},
    {"registered derived type", [](TBelBinaryTag &t) { t.Attributes().Add<TBelBinaryBitmap>("B")->SetValue("\x7F"); },
     Hex("00 01 10") + "TBelBinaryBitmap" + Hex("01 42 00 01 00 00 00 00 00 00 00 7F")},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TBelBinaryStreamData data;
    data.SetHeaderText("H");
    data.SetWriterVersion("1.0.0.0");
    c.Add(data);
    const QByteArray expected = FileWithRecords(1, c.Record);
    EXPECT_EQ(data.SaveToBytes().toHex(' '), expected.toHex(' '));

    TBelBinaryStreamData back;
    ASSERT_EQ(back.LoadFromBytes(expected), rrRead);
    ASSERT_EQ(back.Attributes().Count(), 1);
    // Comparing class names shows that a registered derived type is rebuilt as itself, not as its
    // base.
    EXPECT_EQ(back.Attributes().At(0)->ClassName(), data.Attributes().At(0)->ClassName());
    EXPECT_EQ(back.SaveToBytes(), expected);
  }
}

TEST(TagStreamFile, HandWrittenCatalogueLoadsAndSavesByteForByte) {
  const QByteArray bytes = Fixture("catalogue-sample.hex");
  ASSERT_FALSE(bytes.isEmpty());
  TBelBinaryStreamData data;
  ASSERT_EQ(data.LoadFromBytes(bytes), rrRead);
  EXPECT_EQ(data.HeaderText(), QStringLiteral("QUOR ZEMO VT CONFIG"));
  EXPECT_EQ(data.WriterVersion(), QStringLiteral("1.0.2.3"));
  EXPECT_EQ(data.Name(), QString());

  const TBelBinaryTag *devices = data.FindChild("Devices");
  ASSERT_NE(devices, nullptr);
  // FindAll with false is used for a direct child of Devices, and with true from the root to reach
  // the Pin tags further down.
  const TBelBinaryTagList deviceTags = devices->FindAll("Device", false);
  ASSERT_EQ(deviceTags.Count(), 1);
  const TBelBinaryTag *device = deviceTags[0];
  EXPECT_EQ(device->GetString("ZEMO", ""), QStringLiteral("ZEMO4_4"));
  EXPECT_EQ(device->GetString("InternalName", ""), QStringLiteral("Z44"));
  EXPECT_EQ(device->GetString("Series", ""), QStringLiteral("ZEMO4"));

  const TBelBinaryTag *block = device->FindChild("TerminalBlock");
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->GetString("TerminalBlock", ""), QStringLiteral("X1"));
  EXPECT_EQ(block->GetInteger("Position", 0), 2);
  EXPECT_EQ(block->GetInteger("Direction", 0), 0);

  const TBelBinaryTagList pins = data.FindAll("Pin", true);
  ASSERT_EQ(pins.Count(), 2);
  EXPECT_EQ(pins[0]->GetInteger("Pin", 0), 1);
  EXPECT_EQ(pins[0]->GetInteger("ConnectionType", 0), 3);
  // The default -1 tells a stored Channel of 0 apart from a missing one, which the second pin
  // shows.
  EXPECT_EQ(pins[0]->GetInteger("Channel", -1), 0);
  EXPECT_EQ(pins[0]->GetString("PLCAddress", ""), QStringLiteral("%IX0.0"));
  EXPECT_EQ(pins[1]->GetInteger("Pin", 0), 2);
  EXPECT_EQ(pins[1]->GetInteger("Channel", -1), -1);

  // Saving must reproduce the hand-written bytes exactly, so nothing read may be reordered or
  // normalised.
  EXPECT_EQ(data.SaveToBytes(), bytes);
}

TEST(TagStreamFile, ReadResults) {
  const QByteArray valid = Fixture("catalogue-sample.hex");
  ASSERT_FALSE(valid.isEmpty());
  const QByteArray signature = Short("TBelBinaryStreamData");
  const QByteArray afterVersion = Short("H") + Short("1.0.0.0");
  const QByteArray emptyRoot = Hex("00 00000000 00000000");
  auto withRecord = [](const char *record) { return FileWithRecords(1, Hex(record)); };

  struct TCase {
    const char *Name;
    QByteArray Bytes;
    TBelBinaryReadResult Expected;
  };
  // The signature must match exactly in length, letters and case. The version is a little-endian
  // 16-bit value, so 00 01 is 256. Reading stops at a wrong version, which is why anything may
  // follow it. Counts larger than the remaining data, counts with the sign bit set, an eight-byte
  // Blob count with its high half set, and type codes outside the standard set (as codes or as the
  // base of a derived type) are all damage.
  const TCase cases[] = {
    {"valid", valid, rrRead},
    {"trailing bytes are ignored", valid + "more", rrRead},
    {"empty input", QByteArray(), rrNoTagStream},
    {"other file", QByteArray("PK\x03\x04 something else"), rrNoTagStream},
    {"signature with another length", Short("TBelBinaryStreamDat") + valid.mid(21), rrNoTagStream},
    {"signature with another letter", Short("TBelBinaryStreamDatA") + valid.mid(21), rrNoTagStream},
    {"signature in other case", Short("tbelbinarystreamdata") + valid.mid(21), rrNoTagStream},
    {"version 2", signature + Hex("02 00") + "anything at all", rrWrongVersion},
    {"version 0", signature + Hex("00 00") + afterVersion + emptyRoot, rrWrongVersion},
    {"version 256", signature + Hex("00 01") + afterVersion + emptyRoot, rrWrongVersion},
    {"version cut short", signature + Hex("01"), rrDamaged},
    {"header text cut short", signature + Hex("01 00 05") + "QUO", rrDamaged},
    {"root tag missing", signature + Hex("01 00") + afterVersion, rrDamaged},
    {"type code 21", withRecord("15 01 76 00 00"), rrDamaged},
    {"type code 255", withRecord("FF 01 76 00 00"), rrDamaged},
    {"derived type based on code 0", withRecord("00 00 01 58 01 76 01"), rrDamaged},
    {"derived type based on code 21", withRecord("00 15 01 58 01 76 01"), rrDamaged},
    {"attribute count beyond the data", signature + Hex("01 00") + afterVersion + Hex("00 FFFFFFFF"), rrDamaged},
    {"child count with the top bit set", signature + Hex("01 00") + afterVersion + Hex("00 00000000 00000080"),
     rrDamaged},
    {"AnsiString count -1", withRecord("12 01 76 00 FFFFFFFF 41"), rrDamaged},
    {"WideString count beyond the data", withRecord("13 01 76 00 05000000 4100 4200"), rrDamaged},
    {"WideString count with the top bit set", withRecord("13 01 76 00 01000080 4100"), rrDamaged},
    {"Blob count with the high half set", withRecord("01 01 76 00 01000000 01000000 41"), rrDamaged},
    {"ShortString longer than the data", withRecord("14 01 76 00 20 41 42"), rrDamaged},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TBelBinaryStreamData data;
    EXPECT_EQ(data.LoadFromBytes(c.Bytes), c.Expected);
  }
}

// Every prefix of the fixture is tried: shorter than the 21 signature bytes gives rrNoTagStream,
// and anything longer gives rrDamaged.
TEST(TagStreamFile, EveryCutOfAFileIsReportedAsDamageOrForeign) {
  const QByteArray valid = Fixture("catalogue-sample.hex");
  ASSERT_FALSE(valid.isEmpty());
  for (qsizetype length = 0; length < valid.size(); ++length) {
    TBelBinaryStreamData data;
    // Without the whole signature it is no tag stream; after it, damage.
    const TBelBinaryReadResult expected = length < 21 ? rrNoTagStream : rrDamaged;
    ASSERT_EQ(data.LoadFromBytes(valid.left(length)), expected) << "length " << length;
  }
}

// A chain of MaxDepth child levels loads and saves, and one more level is damage. 200000 levels
// must also fail cleanly. Writing a tree deeper than the reader accepts throws instead.
TEST(TagStreamFile, NestingIsBoundedOnReadAndWrite) {
  // Each level: name "n", no attributes, one child; the innermost has none.
  auto nested = [](int levels) {
    QByteArray bytes = FileHead("H", "1.0.0.0");
    for (int i = 0; i < levels; ++i)
      bytes += Short("n") + Hex("00000000 01000000");
    return bytes + BareTag("n");
  };
  TBelBinaryStreamData data;
  EXPECT_EQ(data.LoadFromBytes(nested(TBelBinaryTag::MaxDepth)), rrRead);
  EXPECT_EQ(data.SaveToBytes(), nested(TBelBinaryTag::MaxDepth));
  EXPECT_EQ(data.LoadFromBytes(nested(TBelBinaryTag::MaxDepth + 1)), rrDamaged);
  // Deep enough to overflow the stack of a reader without a bound.
  EXPECT_EQ(data.LoadFromBytes(nested(200000)), rrDamaged);

  TBelBinaryStreamData deep;
  TBelBinaryTag *tag = &deep;
  // The loop runs MaxDepth + 1 times, one level past what the reader accepts.
  for (int i = 0; i <= TBelBinaryTag::MaxDepth; ++i)
    tag = tag->AddChild("n");
  EXPECT_THROW(deep.SaveToBytes(), EBelBinaryError);
}

// Input that is no tag stream, or has the wrong version, leaves the current tree alone. A valid
// file replaces the whole tree. Damaged input keeps whatever was read before the damage, so the
// last Pin keeps only the attribute that came before the cut.
TEST(TagStreamFile, LoadingReplacesTheTreeOnlyWhenItIsATagStreamOfThisVersion) {
  const QByteArray valid = Fixture("catalogue-sample.hex");
  TBelBinaryStreamData data;
  data.SetHeaderText("before");
  data.AddChild("old");
  data.AddInt64("old", 1);

  EXPECT_EQ(data.LoadFromBytes("no tag stream"), rrNoTagStream);
  EXPECT_EQ(data.LoadFromBytes(Short("TBelBinaryStreamData") + Hex("02 00")), rrWrongVersion);
  EXPECT_EQ(data.HeaderText(), QStringLiteral("before"));
  EXPECT_NE(data.FindChild("old"), nullptr);

  ASSERT_EQ(data.LoadFromBytes(valid), rrRead);
  EXPECT_EQ(data.FindChild("old"), nullptr);
  EXPECT_EQ(data.FindAttribute("old"), nullptr);
  EXPECT_EQ(data.ChildCount(), 1);

  // Damage: the tree read up to the damage stays.
  ASSERT_EQ(data.LoadFromBytes(valid.left(valid.size() - 1)), rrDamaged);
  EXPECT_EQ(data.HeaderText(), QStringLiteral("QUOR ZEMO VT CONFIG"));
  EXPECT_EQ(data.FindAll("Pin", true).Count(), 2);
  EXPECT_EQ(data.FindAll("Pin", true)[1]->Attributes().Count(), 1);
}

// Header text, tag names and attribute names longer than 255 bytes are cut to 255, as their
// lengths are single bytes.
TEST(TagStreamFile, LongNamesAndTextsAreCutTo255Bytes) {
  const QByteArray longText(300, 'x');
  const QByteArray cut(255, 'x');
  TBelBinaryStreamData data;
  data.SetHeaderText(longText);
  data.SetWriterVersion("1");
  data.AddChild(longText)->AddInt64(longText, 1);
  EXPECT_EQ(data.SaveToBytes(), FileHead(cut, "1") + Short("") + Hex("00000000 01000000") + //
                                    Short(cut) + Hex("01000000") + Hex("11") + Short(cut) +
                                    Hex("00 01 00 00 00 00 00 00 00") + Hex("00000000"));
}

TEST(TagStreamFile, ClearEmptiesEverything) {
  TBelBinaryStreamData data;
  ASSERT_EQ(data.LoadFromBytes(Fixture("catalogue-sample.hex")), rrRead);
  data.AddInt64("x", 1);
  data.Clear();
  EXPECT_EQ(data.HeaderText(), QString());
  EXPECT_EQ(data.WriterVersion(), QString());
  EXPECT_EQ(data.ChildCount(), 0);
  EXPECT_EQ(data.Attributes().Count(), 0);
}

// Without an explicit writer version, the application version is padded with zeros to four parts,
// parts past the fourth are dropped, and a non-numeric version becomes 0.0.0.0. The saved
// application version is restored at the end.
TEST(TagStreamFile, WriterVersionDefaultsToTheProgramVersion) {
  const QString saved = QCoreApplication::applicationVersion();
  struct TCase {
    const char *Application;
    const char *Written;
  };
  const TCase cases[] = {{"", "0.0.0.0"}, {"2.5", "2.5.0.0"}, {"1.2.3.4.5", "1.2.3.4"}, {"beta", "0.0.0.0"}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Application);
    QCoreApplication::setApplicationVersion(c.Application);
    TBelBinaryStreamData data;
    data.SetHeaderText("H");
    EXPECT_EQ(data.SaveToBytes(), FileHead("H", c.Written) + BareTag(""));
  }
  QCoreApplication::setApplicationVersion(saved);
}

// A type of this test's own, derived from Blob.
class TBelBinaryTestImage : public TBelBinaryBlob {
public:
  // Only ClassName changes, so values keep the Blob layout and a reader without this class can
  // fall back to Blob.
  QString ClassName() const override { return QStringLiteral("TBelBinaryTestImage"); }
};

// Saving an unregistered derived type throws with the German message checked below. After
// registration it is written as a derived record. A reader registered the same way rebuilds the
// class, and an unregistered one makes a plain Blob, whose text ABAC is the bytes 01 02.
TEST(TagStreamFile, DerivedTypesMustBeRegisteredToBeWritten) {
  TBelBinaryStreamData data;
  data.SetHeaderText("H");
  data.SetWriterVersion("1.0.0.0");
  data.Attributes().Add<TBelBinaryTestImage>("img")->SetValue("\x01\x02");
  try {
    data.SaveToBytes();
    FAIL() << "an unregistered type was written";
  } catch (const EBelBinaryError &error) {
    EXPECT_EQ(error.Message(), QStringLiteral("Die Klasse \"TBelBinaryTestImage\" muss mit "
                                              "TBelBinaryAttribute.RegisterBinaryDataType registriert werden."));
  }

  data.Registry().RegisterBinaryDataType<TBelBinaryTestImage>();
  const QByteArray expected = FileWithRecords(1, Hex("00 01 13") + "TBelBinaryTestImage" + Short("img") +
                                                     Hex("00 02 00 00 00 00 00 00 00 01 02"));
  ASSERT_EQ(data.SaveToBytes(), expected);

  // A reader that knows the name makes the derived type ...
  TBelBinaryStreamData knowing;
  knowing.Registry().RegisterBinaryDataType<TBelBinaryTestImage>();
  ASSERT_EQ(knowing.LoadFromBytes(expected), rrRead);
  EXPECT_NE(dynamic_cast<TBelBinaryTestImage *>(knowing.FindAttribute("img")), nullptr);
  EXPECT_EQ(knowing.SaveToBytes(), expected);

  // ... one that does not makes the base type with the same value.
  TBelBinaryStreamData unknowing;
  ASSERT_EQ(unknowing.LoadFromBytes(expected), rrRead);
  const TBelBinaryAttribute *plain = unknowing.FindAttribute("img");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->ClassName(), QStringLiteral("TBelBinaryBlob"));
  EXPECT_EQ(plain->AsText(), QStringLiteral("ABAC"));
}

// A registered name is not enough: when the recorded base code differs from the registered class's
// layout, the attribute is made from the base code, here a Longint reading -2.
TEST(TagStreamFile, ARegisteredNameWithAnotherValueLayoutReadsAsTheRecordedBase) {
  // The record says: class TBelBinaryBitmap (a Blob type), but laid out as a
  // Longint (code 16).
  const QByteArray bytes =
      FileWithRecords(1, Hex("00 10 10") + "TBelBinaryBitmap" + Short("n") + Hex("00 FE FF FF FF"));
  TBelBinaryStreamData data;
  ASSERT_EQ(data.LoadFromBytes(bytes), rrRead);
  EXPECT_EQ(data.FindAttribute("n")->ClassName(), QStringLiteral("TBelBinaryLongint"));
  EXPECT_EQ(data.GetInteger("n", 0), -2);
}

// A file round trip keeps non-Latin text and milliseconds in a DateTime. Reading a missing file or
// saving into a missing folder throws. A tree that cannot be written throws before the existing
// file is touched.
TEST(TagStreamFile, FilesRoundTripAndFileErrorsAreRaised) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("project.qxv");

  TBelBinaryStreamData data;
  data.SetHeaderText("QUOR ZEMO VT Project");
  data.SetWriterVersion("1.0.0.0");
  TBelBinaryTag *project = data.AddChild("Project");
  project->AddWideString("Name", QString::fromUtf8("Pr\u00FCfstand \u65E5\u672C"));
  project->AddDateTime("CreatedOn", QDateTime(QDate(2024, 6, 11), QTime(8, 30, 15, 250)));
  project->AddChild("Modules")->AddChild("Module")->AddBoolean("IsDefault", false);
  data.SaveToFile(path);

  TBelBinaryStreamData back;
  ASSERT_EQ(back.LoadFromFile(path), rrRead);
  EXPECT_EQ(back.SaveToBytes(), data.SaveToBytes());
  const TBelBinaryTag *loaded = back.FindChild("Project");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetString("Name", ""), QString::fromUtf8("Pr\u00FCfstand \u65E5\u672C"));
  EXPECT_EQ(loaded->GetDateTime("CreatedOn", {}), QDateTime(QDate(2024, 6, 11), QTime(8, 30, 15, 250)));

  EXPECT_THROW(back.LoadFromFile(dir.filePath("missing.qxv")), EBelBinaryError);
  EXPECT_THROW(data.SaveToFile(dir.filePath("no/such/folder/x.qxv")), EBelBinaryError);

  // An unwritable tree leaves the existing file untouched.
  const QByteArray before = data.SaveToBytes();
  data.Attributes().Add<TBelBinaryTestImage>("img");
  EXPECT_THROW(data.SaveToFile(path), EBelBinaryError);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
}

TEST(TagStreamFile, AWriteProtectedFileIsNotReplaced) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("locked.qxc");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
  }
  QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser);
  // When the file stays writable after its write bits are cleared, the user overrides permissions,
  // so the test restores them and skips.
  if (QFileInfo(path).isWritable()) {
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    GTEST_SKIP() << "the user may write to write-protected files (superuser)";
  }
  TBelBinaryStreamData data;
  EXPECT_THROW(data.SaveToFile(path), EBelBinaryError);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("old"));
  // Write permission is restored so that QTemporaryDir can remove the file.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}
