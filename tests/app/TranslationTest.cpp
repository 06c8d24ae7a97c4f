/*
 * Tests how TTranslation finds and loads catalogues from a data folder, how TGTLanguageList names
 * and orders languages, and how the TGTfraLanguage selector shows and switches them. A fixture
 * writes a small locale tree into a temporary folder and creates the TTranslation only on first
 * use. A switch acts on the whole application, as QCoreApplication::translate, QMessageBox and the
 * default QLocale in the tests show, so each fixture test ends back in English.
 */
#include "AppTestSupport.h"
#include "QtPrinters.h"

#include "app/GTfraLanguage.h"
#include "app/GTLanguageList.h"
#include "app/Translation.h"

#include <QComboBox>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A data folder with catalogues for de (with language names and a flag),
// fr and pt, and a flag but no catalogue for en.
class TranslationFixture : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(FDir.isValid());
    const QString locale = FDir.path() + QStringLiteral("/locale/");
    // de gets the sample and languages catalogues copied from test data, while fr and pt get
    // one-entry catalogues built here.
    ASSERT_TRUE(WriteFile(locale + QStringLiteral("de/LC_MESSAGES/zemovt.mo"), ReadFile(TestCatalogue("sample"))));
    ASSERT_TRUE(WriteFile(locale + QStringLiteral("de/LC_MESSAGES/languages.mo"), ReadFile(TestCatalogue("languages"))));
    ASSERT_TRUE(WriteFile(locale + QStringLiteral("fr/LC_MESSAGES/zemovt.mo"), BuildMo({{"Open", "Ouvrir"}})));
    ASSERT_TRUE(WriteFile(locale + QStringLiteral("pt/LC_MESSAGES/zemovt.mo"), BuildMo({{"Open", "Abrir"}})));
    // A folder that only looks like a language.
    ASSERT_TRUE(QDir().mkpath(locale + QStringLiteral("it/LC_MESSAGES")));
    // en gets a folder for its flag but no catalogue.
    ASSERT_TRUE(QDir().mkpath(locale + QStringLiteral("en")));
    // Any small solid picture serves as a flag; de and en get one, fr and pt none.
    QImage flag(22, 14, QImage::Format_RGB32);
    flag.fill(Qt::blue);
    ASSERT_TRUE(flag.save(locale + QStringLiteral("de/flag.png")));
    ASSERT_TRUE(flag.save(locale + QStringLiteral("en/flag.png")));
  }

  void TearDown() override
  {
    // Returns the application to English so the next test does not start translated.
    if (FTranslation)
      FTranslation->SwitchTo(QStringLiteral("en"));
  }

  TTranslation &Translation()
  {
    // Created lazily, so a test can first add files to FDir, as the refused-catalogue test does.
    if (!FTranslation)
      FTranslation = std::make_unique<TTranslation>(QStringList{FDir.path()});
    return *FTranslation;
  }

  QTemporaryDir FDir;
  std::unique_ptr<TTranslation> FTranslation;
};

} // namespace

TEST_F(TranslationFixture, FindsCataloguesWithFallbackToTheLanguage)
{
  TTranslation &t = Translation();
  // Only folders with a zemovt catalogue count, so the it and en folders are left out.
  EXPECT_EQ(t.InstalledLanguages(), (QStringList{"de", "fr", "pt"}));
  const struct {
    const char *Code;
    bool Found;
    const char *Open;
  } cases[] = {
    {"de_DE", true, "\xc3\x96" "ffnen"},
    {"fr", true, "Ouvrir"},
    {"pt_BR", true, "Abrir"},
    {"en", true, "Open"},        // English needs no catalogue
    {"it", false, "Open"},       // a folder without catalogue
    {"../de", false, "Open"},    // never a path
    {"", false, "Open"},
  };
  // de_DE and pt_BR fall back to their language's catalogue. The it folder, the path-like code and
  // the empty code find none and leave the text untranslated, yet CurrentLanguage still reports
  // the requested code.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Code);
    EXPECT_EQ(t.SwitchTo(QString::fromUtf8(c.Code)), c.Found);
    EXPECT_EQ(t.CurrentLanguage(), QString::fromUtf8(c.Code));
    EXPECT_EQ(QCoreApplication::translate("TAnyForm", "Open"), QString::fromUtf8(c.Open));
  }
}

TEST_F(TranslationFixture, ARefusedCatalogueLeavesEnglishAndSaysWhy)
{
  // Two translations sharing bytes: the mark of a crafted catalogue.
  QByteArray mo = BuildMo({{"Open", "Aufklappen"}, {"Save", "Sichern"}});
  // In the MO format the word at offset 16 gives the offset of the translation table, whose
  // entries each hold a four-byte length and a four-byte offset.
  const quint32 translations = qFromLittleEndian<quint32>(mo.constData() + 16);
  // Copies the first translation's offset into the second entry's offset field: with the table at
  // T, the word at T+4 goes to T+12, so both translations point at the same bytes.
  qToLittleEndian<quint32>(qFromLittleEndian<quint32>(mo.constData() + translations + 4), mo.data() + translations + 12);
  const QString file = FDir.path() + QStringLiteral("/locale/nl/LC_MESSAGES/zemovt.mo");
  ASSERT_TRUE(WriteFile(file, mo));

  TTranslation &t = Translation();
  // Loading fr first shows that a refused catalogue does not leave the previous one in force:
  // afterwards no catalogue is current and the text is English.
  ASSERT_TRUE(t.SwitchTo(QStringLiteral("fr")));
  EXPECT_TRUE(t.CatalogueError().isEmpty());
  EXPECT_FALSE(t.SwitchTo(QStringLiteral("nl")));
  EXPECT_TRUE(t.CurrentCatalogue().isEmpty());
  EXPECT_EQ(QCoreApplication::translate("TAnyForm", "Open"), QStringLiteral("Open"));
  EXPECT_EQ(t.CatalogueError(), QDir::toNativeSeparators(file) + QStringLiteral(": strings overlap (a damaged catalogue)"));
  // A language without a catalogue is no error.
  t.SwitchTo(QStringLiteral("it"));
  EXPECT_TRUE(t.CatalogueError().isEmpty());
}

TEST_F(TranslationFixture, LanguageListRules)
{
  TTranslation &t = Translation();
  // One list is reused; Rebuild after each switch and SetInstalledOnly reads the names again in
  // the current language, with de_AT falling back to de, and English always last.
  TGTLanguageList list(&t);
  const struct {
    const char *Language;
    bool InstalledOnly;
    QStringList Names;
    QStringList Codes;
  } cases[] = {
    {"en", false, {"German", "English"}, {"de", "en"}},
    {"de", false, {"Deutsch", "Englisch"}, {"de", "en"}},
    {"en", true, {"German", "French", "Portuguese", "English"}, {"de", "fr", "pt", "en"}},
    {"de_AT", true, {"Deutsch", "Franz\xc3\xb6sisch", "Portugiesisch", "Englisch"}, {"de", "fr", "pt", "en"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.Language) + (c.InstalledOnly ? " installed only" : ""));
    t.SwitchTo(QString::fromUtf8(c.Language));
    list.SetInstalledOnly(c.InstalledOnly);
    list.Rebuild();
    EXPECT_EQ(list.Names(), c.Names);
    EXPECT_EQ(list.Codes(), c.Codes);
  }
}

TEST_F(TranslationFixture, EnglishCatalogueIsNotListedTwice)
{
  QTemporaryDir onlyEnglish;
  // An en catalogue counts as installed, yet English must appear only once.
  ASSERT_TRUE(WriteFile(onlyEnglish.path() + QStringLiteral("/locale/en/LC_MESSAGES/zemovt.mo"), BuildMo({{"Open", "Open"}})));
  TTranslation t({onlyEnglish.path()});
  TGTLanguageList list(&t);
  list.SetInstalledOnly(true);
  list.Rebuild();
  EXPECT_EQ(list.Names(), QStringList{"English"});
  EXPECT_EQ(list.Codes(), QStringList{"en"});
}

TEST(GTLanguageList, NameOfCodeFallsBackToTheLanguage)
{
  // Built with no TTranslation; the lookups below use only the entries given to Add.
  TGTLanguageList list(nullptr);
  list.Add(QStringLiteral("German"), QStringLiteral("de"));
  list.Add(QStringLiteral("Portuguese"), QStringLiteral("pt"));
  list.Add(QStringLiteral("Portuguese (Brazil)"), QStringLiteral("pt_BR"));
  list.Add(QStringLiteral("English"), QStringLiteral("en"));
  const struct {
    const char *Code;
    const char *Name;
  } cases[] = {
    {"pt_BR", "Portuguese (Brazil)"},  // the exact code first
    {"pt_PT", "Portuguese"},
    {"de_DE", "German"},
    {"en", "English"},
    {"fr_FR", ""},
    {"d", ""},
    {"", ""},
  };
  // NameOfCode tries the exact code, then the part before the underscore. d matches nothing, so
  // there is no prefix matching, and fr has no entry at all.
  for (const auto &c : cases)
    EXPECT_EQ(list.NameOfCode(QString::fromUtf8(c.Code)), QString::fromUtf8(c.Name)) << c.Code;
  EXPECT_EQ(list.CodeOfName(QStringLiteral("Portuguese")), QStringLiteral("pt"));
  EXPECT_EQ(list.CodeOfName(QStringLiteral("Klingon")), QString());
}

TEST_F(TranslationFixture, SelectorListsInstalledLanguagesWithFlags)
{
  TTranslation &t = Translation();
  const struct {
    const char *Current;
    const char *Selected;
  } cases[] = {
    {"pt_BR", "Portuguese"},  // no pt_BR entry: the pt one
    {"fr", "French"},
    {"sv_SE", "English"},     // no catalogue: the program speaks English, whatever comes first
    {"en_US", "English"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Current);
    t.SwitchTo(QString::fromUtf8(c.Current));
    TGTLanguageList list(&t);
    TGTfraLanguage frame(&t, &list);
    QComboBox *box = frame.cmbLanguage();
    // Four entries, de, fr, pt and English last, each with an icon only where the locale tree has
    // a flag.
    ASSERT_EQ(box->count(), 4);
    EXPECT_TRUE(frame.ShowFlags());
    EXPECT_EQ(box->itemText(3), QStringLiteral("English"));
    EXPECT_FALSE(box->itemIcon(0).isNull());  // de has a flag
    EXPECT_TRUE(box->itemIcon(1).isNull());   // fr has none
    EXPECT_FALSE(box->itemIcon(3).isNull());  // en has one without a catalogue
    // A region code selects its language's entry, and a language without a catalogue selects
    // English.
    EXPECT_EQ(frame.SelectedName(), QString::fromUtf8(c.Selected));
  }
}

TEST_F(TranslationFixture, SelectorWithEnglishOnlyShowsNoFlags)
{
  QTemporaryDir onlyEnglish;
  ASSERT_TRUE(WriteFile(onlyEnglish.path() + QStringLiteral("/locale/en/LC_MESSAGES/zemovt.mo"), BuildMo({{"Open", "Open"}})));
  QImage flag(22, 14, QImage::Format_RGB32);
  flag.fill(Qt::blue);
  ASSERT_TRUE(flag.save(onlyEnglish.path() + QStringLiteral("/locale/en/flag.png")));
  TTranslation t({onlyEnglish.path()});
  TGTLanguageList list(&t);
  TGTfraLanguage frame(&t, &list);
  EXPECT_EQ(frame.cmbLanguage()->count(), 1);
  // With a single language the flags are left off, even though en has a flag file.
  EXPECT_FALSE(frame.ShowFlags());
  EXPECT_TRUE(frame.cmbLanguage()->itemIcon(0).isNull());
}

TEST_F(TranslationFixture, ChoosingALanguageSwitchesAndRenamesTheList)
{
  TTranslation &t = Translation();
  t.SwitchTo(QStringLiteral("en"));
  TGTLanguageList list(&t);
  TGTfraLanguage frame(&t, &list);
  QSignalSpy before(&frame, &TGTfraLanguage::OnGTBeforeLanguageChange);
  QSignalSpy changed(&frame, &TGTfraLanguage::OnGTLanguageChanged);
  QString translatedWhenChanged;
  // Reads a translation inside the changed signal to prove the German catalogue is already loaded
  // when it fires.
  QObject::connect(&frame, &TGTfraLanguage::OnGTLanguageChanged, [&] {
    translatedWhenChanged = QCoreApplication::translate("TAnyForm", "Open");
  });

  // Emitting activated directly stands for the user choosing the first entry.
  emit frame.cmbLanguage()->activated(0);  // German

  ASSERT_EQ(before.count(), 1);
  // The before signal carries the old code and the changed signal the new one.
  EXPECT_EQ(before.at(0).at(0).toString(), QStringLiteral("en"));
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("de"));
  EXPECT_EQ(t.CurrentLanguage(), QStringLiteral("de"));
  EXPECT_EQ(translatedWhenChanged, QString::fromUtf8("\xc3\x96" "ffnen"));
  // The list is renamed in the new language and the selection stays on German.
  EXPECT_EQ(frame.SelectedName(), QStringLiteral("Deutsch"));
  EXPECT_EQ(frame.cmbLanguage()->itemText(3), QStringLiteral("Englisch"));
  EXPECT_EQ(frame.SelectedCode(), QStringLiteral("de"));
}

// Qt's own texts and the forms of dates follow the program's language, not
// the system's: a German program says "Ja", not "Yes", on its questions.
TEST_F(TranslationFixture, QtTextsAndDatesFollowTheLanguage)
{
  TTranslation &t = Translation();
  const QDate date(2008, 11, 20);
  auto yesText = [] {
    // A new box on each call, so its button text reflects the translators installed at that
    // moment.
    QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("?"), QMessageBox::Yes | QMessageBox::No);
    return box.button(QMessageBox::Yes)->text();
  };

  t.SwitchTo(QStringLiteral("de"));
  // German loads a Qt catalogue as well as the program's own; English loads none.
  EXPECT_FALSE(t.CurrentQtCatalogue().isEmpty());
  EXPECT_EQ(yesText(), QStringLiteral("&Ja"));
  EXPECT_EQ(QLocale().language(), QLocale::German);
  EXPECT_TRUE(QLocale().toString(date, QLocale::LongFormat).contains(QStringLiteral("November 2008")));

  t.SwitchTo(QStringLiteral("en"));
  EXPECT_TRUE(t.CurrentQtCatalogue().isEmpty());
  EXPECT_EQ(yesText(), QStringLiteral("&Yes"));
  EXPECT_EQ(QLocale().language(), QLocale::English);
}
