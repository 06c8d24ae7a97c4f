/*
 * Checks the reader of compiled gettext catalogues and the translator built on it. BuildMo from
 * the test support turns the Entries pairs into catalogue bytes in either byte order,
 * TMoFile::Load parses them, and Find must answer the Lookups table; a sample catalogue file from
 * TestCatalogue must give the same answers. Damaged and hostile files are made by patching single
 * 32-bit header or table words of a good file, and each must be refused with an error and an empty
 * catalogue. The translator test installs a TGetTextTranslator into QCoreApplication and removes
 * it again at the end.
 */
#include "AppTestSupport.h"
#include "QtPrinters.h"

#include "app/GetTextTranslator.h"
#include "app/MoFile.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// The pairs every built catalogue holds. The empty id is the header, a context is joined to its id
// by the \x04 byte, and the plural pair keeps both forms in one string split by a NUL. That is why
// the plural pair is built with explicit lengths: 7 + 1 + 8 = 16 and 8 + 1 + 10 = 19, so the NUL
// is not taken as the end.
const QList<QPair<QByteArray, QByteArray>> Entries = {
  {"", "Language: de\nContent-Type: text/plain; charset=UTF-8\n"},
  {"Open", "\xc3\x96" "ffnen"},
  {QByteArray("TPinView\x04Open"), "Aufklappen"},
  {QByteArray("%n file\0%n files", 16), QByteArray("%n Datei\0%n Dateien", 19)},
  {"Empty", ""},
};

struct TLookup {
  const char *Context;
  const char *Id;
  // -1 asks for no particular count; the rows below show that it then gets the first plural form.
  int N;
  const char *Expected;  // nullptr: not found
};

// Expected answers of Find for the Entries catalogue and the sample file: a count of 1 picks the
// first plural form and 3 the second, and a context with no entry of its own gets nothing from the
// catalogue alone.
const TLookup Lookups[] = {
  {"", "Open", -1, "\xc3\x96" "ffnen"},
  {"TPinView", "Open", -1, "Aufklappen"},
  {"TOther", "Open", -1, nullptr},  // the catalogue alone does not fall back
  {"", "%n file", 1, "%n Datei"},
  {"", "%n file", 3, "%n Dateien"},
  {"", "%n file", -1, "%n Datei"},
  {"", "Empty", -1, nullptr},       // an empty translation is none
  {"", "Missing", -1, nullptr},
};

void ExpectLookups(const TMoFile &mo)
{
  for (const TLookup &l : Lookups) {
    // The trace names context, id and count, so a failing row can be told apart from the others in
    // the loop.
    SCOPED_TRACE(std::string(l.Context) + "|" + l.Id + "|" + std::to_string(l.N));
    const auto hit = mo.Find(QString::fromUtf8(l.Context), QString::fromUtf8(l.Id), l.N);
    if (l.Expected == nullptr)
      EXPECT_FALSE(hit.has_value());
    else
      EXPECT_EQ(hit.value_or(QStringLiteral("<none>")), QString::fromUtf8(l.Expected));
  }
}

} // namespace

// Both byte orders must give the same catalogue: the same count, header field and answers.
TEST(MoFile, ReadsBothByteOrders)
{
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big endian" : "little endian");
    TMoFile mo;
    ASSERT_TRUE(mo.Load(BuildMo(Entries, bigEndian))) << mo.Error().toStdString();
    // Five pairs are built but the count is 4.
    EXPECT_EQ(mo.Count(), 4);
    // HeaderField reads a named line from the empty id's text, here Language from the first
    // Entries pair.
    EXPECT_EQ(mo.HeaderField(QStringLiteral("Language")), QStringLiteral("de"));
    ExpectLookups(mo);
  }
}

// The sample file must answer the same Lookups as the built catalogue, plus a context entry and an
// untranslated id.
TEST(MoFile, ReadsWhatMsgfmtWrites)
{
  TMoFile mo;
  ASSERT_TRUE(mo.LoadFile(TestCatalogue("sample"))) << mo.Error().toStdString();
  ExpectLookups(mo);
  EXPECT_EQ(mo.Find(QStringLiteral("menu"), QStringLiteral("Save")).value_or(QString()), QStringLiteral("Sichern"));
  // Untranslated gets no answer, like the Empty row.
  EXPECT_FALSE(mo.Find(QString(), QStringLiteral("Untranslated")).has_value());
}

// Each case damages one thing in a good little-endian file, and the case name says what the
// patched word breaks.
TEST(MoFile, DamagedFilesAreRefused)
{
  const QByteArray good = BuildMo(Entries);
  // Copies the good file and overwrites the 32-bit little-endian word at the given byte offset.
  auto patched = [&](int offset, quint32 value) {
    QByteArray bytes = good;
    qToLittleEndian(value, bytes.data() + offset);
    return bytes;
  };
  // Offset of the table of original strings. Its first 8-byte record holds the first string's
  // length and then its offset; the last two cases patch these.
  const quint32 originals = qFromLittleEndian<quint32>(good.constData() + 12);
  // size - 4 leaves room for only half a record. 0xfffffff0 plus the table length wraps past 2^32,
  // and the reader must catch that instead of wrapping back into range.
  const struct {
    const char *Name;
    QByteArray Bytes;
  } cases[] = {
    {"empty", QByteArray()},
    {"header cut", good.left(20)},
    {"wrong magic", patched(0, 0x12345678)},
    {"unknown revision", patched(4, 0x00020000)},
    {"count beyond the file", patched(8, 0x7fffffff)},
    {"original table beyond the file", patched(12, static_cast<quint32>(good.size()) - 4)},
    {"translation table offset overflows", patched(16, 0xfffffff0)},
    {"string length beyond the file", patched(static_cast<int>(originals), 0xffffff00)},
    {"string offset beyond the file", patched(static_cast<int>(originals) + 4, static_cast<quint32>(good.size()) + 1)},
  };
  // A refused load must leave both an error text and an empty catalogue, so nothing half-read is
  // kept.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TMoFile mo;
    EXPECT_FALSE(mo.Load(c.Bytes));
    EXPECT_FALSE(mo.Error().isEmpty());
    EXPECT_TRUE(mo.IsEmpty());
  }
  // Cut anywhere: never a crash, and a cut inside the tables or strings is refused.
  for (qsizetype n = 0; n < good.size() - 1; ++n) {
    TMoFile mo;
    // Prefixes run from 0 up to two bytes short of the whole file, and each one must fail to load.
    EXPECT_FALSE(mo.Load(good.left(n))) << "cut at " << n;
  }
}

// The translator maps QCoreApplication::translate onto the catalogue. A disambiguation acts as the
// context, a class context with no entry falls back to the plain entry, and %n is replaced by the
// count.
TEST(GetTextTranslator, LooksUpContextsLikeXgettextWritesThem)
{
  TGetTextTranslator translator;
  ASSERT_TRUE(translator.LoadCatalogue(TestCatalogue("sample")));
  // Once installed, QCoreApplication::translate consults the translator. It is removed at the end
  // so it does not reach later tests.
  ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
  const struct {
    const char *Context;
    const char *Source;
    const char *Disambiguation;
    int N;
    const char *Expected;
  } cases[] = {
    {"TPinView", "Open", nullptr, -1, "Aufklappen"},    // translate("TPinView", ...)
    {"TMainForm", "Open", nullptr, -1, "\xc3\x96" "ffnen"},  // tr() in a class: no context in the catalogue
    {"TMainForm", "Save", "menu", -1, "Sichern"},       // tr(text, disambiguation)
    {"TMainForm", "Save", "toolbar", -1, "Speichern"},  // unknown disambiguation: plain entry
    {"TMainForm", "%n file", nullptr, 1, "1 Datei"},
    {"TMainForm", "%n file", nullptr, 4, "4 Dateien"},
    {"TMainForm", "Not in the catalogue", nullptr, -1, "Not in the catalogue"},
    {"TMainForm", "Untranslated", nullptr, -1, "Untranslated"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Source);
    // Ids that are not in the catalogue, or that have no translation, come back as the source
    // text.
    EXPECT_EQ(QCoreApplication::translate(c.Context, c.Source, c.Disambiguation, c.N), QString::fromUtf8(c.Expected));
  }
  // CatalogueLanguage is read from the header's Language field.
  EXPECT_EQ(translator.CatalogueLanguage(), QStringLiteral("de"));
  QCoreApplication::removeTranslator(&translator);
}

namespace {

// Every offset in range, but each translation is the whole string area: the
// shape of a file from the user's folder that made the reader build far more
// text than the file holds (63 KB gave 6.7 million strings).
QByteArray ExpandingCatalogue(int entries)
{
  QList<QPair<QByteArray, QByteArray>> list;
  for (int i = 0; i < entries; ++i)
    list.append({"id" + QByteArray::number(i), QByteArray(8, '\0')});
  QByteArray mo = BuildMo(list);
  // Offset of the translation table, read from the header word at byte 16.
  const quint32 translations = qFromLittleEndian<quint32>(mo.constData() + 16);
  // The string area is taken to start right after the translation table, which has 8 bytes per
  // entry; with 200 entries that is 1600 bytes past its start.
  const quint32 strings = translations + static_cast<quint32>(entries) * 8;
  for (int i = 0; i < entries; ++i) {
    // Every translation record gets offset strings and a length reaching to one byte before the
    // end of the file. Each therefore points at the whole string area, and reading them all would
    // copy that area 200 times.
    qToLittleEndian<quint32>(static_cast<quint32>(mo.size()) - strings - 1, mo.data() + translations + i * 8);
    qToLittleEndian<quint32>(strings, mo.data() + translations + i * 8 + 4);
  }
  return mo;
}

// The second translation made to start inside the first.
QByteArray SharedTranslation()
{
  // Two short pairs; only the second translation's offset is changed.
  QByteArray mo = BuildMo({{"a", "first"}, {"b", "second"}});
  const quint32 translations = qFromLittleEndian<quint32>(mo.constData() + 16);
  // Offset of the first translation, the second word of its record.
  const quint32 first = qFromLittleEndian<quint32>(mo.constData() + translations + 4);
  // The second record starts at translations + 8, so its offset word is at +12. Pointing it one
  // byte into the first translation makes the two share bytes.
  qToLittleEndian<quint32>(first + 1, mo.data() + translations + 12);
  return mo;
}

} // namespace

// Every case keeps its offsets in range but would cost work out of proportion to the file. The
// error text must name the reason given in Why.
TEST(MoFile, WorkIsBoundedByTheFileSize)
{
  // The plural case holds nine forms: nine digits and eight NUL separators make its 17 bytes. The
  // large case is a single 17 MiB translation.
  const struct {
    const char *Name;
    QByteArray Bytes;
    const char *Why;
  } cases[] = {
    {"every translation is the whole string area", ExpandingCatalogue(200), "overlap"},
    {"two translations share bytes", SharedTranslation(), "overlap"},
    {"more plural forms than any language", BuildMo({{QByteArray("x\0xs", 4), QByteArray("1\0" "2\0" "3\0" "4\0" "5\0" "6\0" "7\0" "8\0" "9", 17)}}),
     "plural forms"},
    {"larger than any catalogue", BuildMo({{"a", QByteArray(17 * 1024 * 1024, 'x')}}), "too large"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TMoFile mo;
    EXPECT_FALSE(mo.Load(c.Bytes));
    // The reason is matched as a substring, so the message may carry more text around it.
    EXPECT_TRUE(mo.Error().contains(QLatin1String(c.Why))) << mo.Error().toStdString();
    EXPECT_TRUE(mo.IsEmpty());
  }
  // Empty strings may share a place: they hold no bytes.
  QByteArray empties = BuildMo({{"", "Language: de\n"}, {"a", ""}, {"b", ""}});
  // Translation records are 8 bytes each, so entry 1 (a) has its offset at +12 and entry 2 (b) at
  // +20; b is pointed at a's place.
  const quint32 translations = qFromLittleEndian<quint32>(empties.constData() + 16);
  qToLittleEndian<quint32>(qFromLittleEndian<quint32>(empties.constData() + translations + 12),
                           empties.data() + translations + 20);
  TMoFile mo;
  // Two zero-length strings at one offset share no bytes, so this file must still load.
  EXPECT_TRUE(mo.Load(empties)) << mo.Error().toStdString();
}
