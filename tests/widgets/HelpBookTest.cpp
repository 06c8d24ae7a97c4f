// The manual as shipped: every page reachable, no broken link or picture,
// and a German page for every English one; the help window on those pages.
#include "HelpBook.h"
#include "HelpWindow.h"

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

// The help folder inside the source tree. The path is joined at compile time from the
// build-defined data directory.
const QString HelpRoot = QStringLiteral(ZEMO_SOURCE_DATA_DIR "/help");

// Gives an empty string when the file cannot be opened, so later contains() checks fail instead of
// the test stopping.
QString Read(const QString &path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Collects capture group 1 of every match in document order, so each pattern must have exactly one
// group.
QStringList Captures(const QString &html, const QString &pattern)
{
  QStringList found;
  const QRegularExpression re(pattern);
  for (auto it = re.globalMatch(html); it.hasNext();)
    found << it.next().captured(1);
  return found;
}

QStringList Pages(const QString &language)
{
  // Sorted by name and limited to .html files, so the lists of two languages can be compared item
  // by item.
  return QDir(HelpRoot + QLatin1Char('/') + language).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

} // namespace

TEST(HelpPages, EveryEnglishPageHasAGermanOneAndTheOtherWayRound)
{
  const QStringList english = Pages(QStringLiteral("en"));
  // Without this floor, two empty or missing folders would compare equal and pass.
  ASSERT_GE(english.size(), 10);
  EXPECT_EQ(Pages(QStringLiteral("de")), english);
}

TEST(HelpPages, NoBrokenLinkAnchorOrPictureAndEveryPageIsInTheContents)
{
  for (const QString &language : {QStringLiteral("en"), QStringLiteral("de")}) {
    const QDir dir(HelpRoot + QLatin1Char('/') + language);
    QSet<QString> reached;
    for (const QString &page : Pages(language)) {
      SCOPED_TRACE((language + QLatin1Char('/') + page).toStdString());
      const QString html = Read(dir.filePath(page));
      EXPECT_TRUE(html.contains(QStringLiteral("<title>"))) << "no title";
      EXPECT_TRUE(html.contains(QStringLiteral("lang=\"%1\"").arg(language)));
      // Only links written exactly as <a href="…"> with double quotes are found; other spellings
      // go unchecked.
      for (const QString &href : Captures(html, QStringLiteral("<a href=\"([^\"]*)\""))) {
        // Links that leave the book are skipped, not checked.
        if (href.startsWith(QLatin1String("http:")) || href.startsWith(QLatin1String("https:"))
            || href.startsWith(QLatin1String("mailto:")))
          continue;
        // "scope.html#watches" splits into file "scope.html" and anchor "watches". "#top" gives an
        // empty file part, which means the same page, and a link without '#' gives an empty
        // anchor.
        const QString file = href.section(QLatin1Char('#'), 0, 0);
        const QString anchor = href.section(QLatin1Char('#'), 1);
        const QString target = file.isEmpty() ? dir.filePath(page) : dir.filePath(file);
        // Fatal on purpose: the anchor check below would read a file that does not exist.
        ASSERT_TRUE(QFileInfo(target).isFile()) << "broken link " << href.toStdString();
        // Only the file name is recorded, and a link to the page itself counts as reaching it.
        reached.insert(QFileInfo(target).fileName());
        if (!anchor.isEmpty()) {
          // The anchor must appear literally as id="…" in the target page; a name="…" anchor would
          // not count.
          EXPECT_TRUE(Read(target).contains(QStringLiteral("id=\"%1\"").arg(anchor)))
            << "no anchor " << href.toStdString();
        }
      }
      for (const QString &src : Captures(html, QStringLiteral("<img[^>]*src=\"([^\"]*)\""))) {
        const QFileInfo picture(dir.filePath(src));
        EXPECT_TRUE(picture.isFile()) << "missing picture " << src.toStdString();
        // 200 * 1024 = 204800 bytes.
        EXPECT_LT(picture.size(), 200 * 1024) << "picture too large " << src.toStdString();
      }
    }
    // Nothing stands alone: each page is linked from somewhere (the contents at least).
    for (const QString &page : Pages(language)) {
      // The index is where readers come in, so no link has to reach it.
      if (page != QLatin1String(THelpBook::IndexPage)) {
        EXPECT_TRUE(reached.contains(page)) << (language + QLatin1Char('/') + page).toStdString() << " is not linked";
      }
    }
  }
}

TEST(HelpBook, ChoosesTheLanguageFolderWithEnglishAsTheLastResort)
{
  QTemporaryDir empty;
  // The empty folder comes first, so the book must pass over a folder without help pages and use
  // the next one.
  const QStringList dirs = {empty.path(), QStringLiteral(ZEMO_SOURCE_DATA_DIR)};
  const struct {
    const char *Asked;
    const char *Got;
  } cases[] = {{"de_DE", "de"}, {"de", "de"}, {"en_US", "en"}, {"pt_BR", "en"}, {"", "en"}};
  for (const auto &c : cases) {
    const THelpBook book(dirs, QString::fromLatin1(c.Asked));
    EXPECT_EQ(book.language(), QString::fromLatin1(c.Got)) << c.Asked;
    EXPECT_TRUE(book.folder().endsWith(QStringLiteral("help/") + QString::fromLatin1(c.Got)));
  }
  // With no folder holding the pages, the book is invalid and no page name leads to a valid URL.
  EXPECT_FALSE(THelpBook({empty.path()}, QStringLiteral("en")).isValid());
  EXPECT_FALSE(THelpBook({empty.path()}, QStringLiteral("en")).pageUrl(QStringLiteral("index.html")).isValid());
}

TEST(HelpBook, PagesContentsAndSearch)
{
  const THelpBook book({QStringLiteral(ZEMO_SOURCE_DATA_DIR)}, QStringLiteral("en"));
  // The part after '#' is kept as the URL fragment.
  const QUrl url = book.pageUrl(QStringLiteral("scope.html#watches"));
  ASSERT_TRUE(url.isValid());
  EXPECT_TRUE(url.toLocalFile().endsWith(QStringLiteral("help/en/scope.html")));
  EXPECT_EQ(url.fragment(), QStringLiteral("watches"));
  // A page name never leads out of the book.
  for (const char *bad : {"../de/index.html", "/etc/passwd", "nothing.html", ""})
    EXPECT_FALSE(book.pageUrl(QString::fromLatin1(bad)).isValid()) << bad;

  const QList<THelpEntry> contents = book.contents();
  ASSERT_GE(contents.size(), 10);
  // Contents keep the book's own order, not alphabetical order.
  EXPECT_EQ(contents.constFirst().Page, QStringLiteral("getting-started.html"));
  EXPECT_EQ(contents.constFirst().Title, QStringLiteral("Getting started"));
  for (const THelpEntry &entry : contents)
    EXPECT_TRUE(book.pageUrl(entry.Page).isValid()) << entry.Page.toStdString();

  // Every word must occur; case does not matter; the contents' order first.
  const QList<THelpEntry> counters = book.search(QStringLiteral("ckSUM repeats"));
  ASSERT_FALSE(counters.isEmpty());
  EXPECT_EQ(counters.constFirst().Page, QStringLiteral("troubleshooting.html"));
  // A single missing word is enough to drop a page.
  EXPECT_TRUE(book.search(QStringLiteral("checksum xylophone")).isEmpty());
  EXPECT_TRUE(book.search(QStringLiteral("  ")).isEmpty());
  const THelpBook german({QStringLiteral(ZEMO_SOURCE_DATA_DIR)}, QStringLiteral("de"));
  // Finds a hyphenated word with a non-ASCII letter in the German pages.
  const QList<THelpEntry> jumper = german.search(QStringLiteral("Lader-Brücke"));
  ASSERT_FALSE(jumper.isEmpty());
  EXPECT_EQ(jumper.constFirst().Page, QStringLiteral("firmware.html"));
}

TEST(HelpWindow, ShowsPagesGoesBackAndForwardAndSearches)
{
  // A new window opens on the index page.
  THelpWindow window(THelpBook({QStringLiteral(ZEMO_SOURCE_DATA_DIR)}, QStringLiteral("en")));
  EXPECT_TRUE(window.currentUrl().toLocalFile().endsWith(QStringLiteral("index.html")));
  EXPECT_GE(window.contentsList()->count(), 10);

  EXPECT_TRUE(window.showPage(QStringLiteral("troubleshooting.html#counters")));
  EXPECT_TRUE(window.currentUrl().toLocalFile().endsWith(QStringLiteral("troubleshooting.html")));
  EXPECT_EQ(window.currentUrl().fragment(), QStringLiteral("counters"));
  // Showing a page also updates the window title and selects that page in the contents list.
  EXPECT_TRUE(window.windowTitle().contains(QStringLiteral("Troubleshooting the link")));
  ASSERT_NE(window.contentsList()->currentItem(), nullptr);
  EXPECT_EQ(window.contentsList()->currentItem()->text(), QStringLiteral("Troubleshooting the link"));

  // An unknown page shows the contents instead and says so.
  EXPECT_FALSE(window.showPage(QStringLiteral("missing.html")));
  EXPECT_TRUE(window.currentUrl().toLocalFile().endsWith(QStringLiteral("index.html")));
  // The fallback counts as a history step, so Back returns to the troubleshooting page.
  window.browser()->backward();
  EXPECT_TRUE(window.currentUrl().toLocalFile().endsWith(QStringLiteral("troubleshooting.html")));
  window.browser()->forward();
  EXPECT_TRUE(window.currentUrl().toLocalFile().endsWith(QStringLiteral("index.html")));

  // A link of the page is followed inside the window.
  emit window.browser()->anchorClicked(QUrl(QStringLiteral("eeprom.html")));
  EXPECT_TRUE(window.currentUrl().toLocalFile().endsWith(QStringLiteral("eeprom.html")));

  // The contents list opens its page.
  QListWidgetItem *first = window.contentsList()->item(0);
  // Item 0 is the first contents entry, getting-started.html.
  emit window.contentsList()->itemActivated(first);
  EXPECT_TRUE(window.currentUrl().toLocalFile().endsWith(QStringLiteral("getting-started.html")));

  // Search lists the pages; a result opens its page with the word marked.
  EXPECT_GE(window.searchPages(QStringLiteral("jumper")), 1);
  QListWidgetItem *hit = window.resultsList()->item(0);
  EXPECT_EQ(hit->text(), QStringLiteral("Firmware upload"));
  emit window.resultsList()->itemActivated(hit);
  EXPECT_TRUE(window.currentUrl().toLocalFile().endsWith(QStringLiteral("firmware.html")));
  // Compared in lower case because the page may spell the word with other capitals.
  EXPECT_EQ(window.browser()->textCursor().selectedText().toLower(), QStringLiteral("jumper"));
  EXPECT_EQ(window.searchPages(QStringLiteral("xylophone")), 0);
  // With no hits, the list still holds one line, a notice that cannot be selected or activated.
  EXPECT_EQ(window.resultsList()->count(), 1);
  EXPECT_EQ(window.resultsList()->item(0)->flags(), Qt::NoItemFlags);

  // Find in the page marks each next place, then starts at the top again.
  window.showPage(QStringLiteral("troubleshooting.html"));
  // The search runs forward from the cursor, so it starts at the top here.
  window.browser()->moveCursor(QTextCursor::Start);
  ASSERT_TRUE(window.findInPage(QStringLiteral("CkSum")));
  const int firstPlace = window.browser()->textCursor().position();
  ASSERT_TRUE(window.findInPage(QStringLiteral("CkSum")));
  // Each call moves on to the next place, past the previous match.
  EXPECT_GT(window.browser()->textCursor().position(), firstPlace);
  EXPECT_FALSE(window.findInPage(QStringLiteral("xylophone")));
}
