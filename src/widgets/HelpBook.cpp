/*
 * Finds the help folder for a language among the data directories and answers questions about its
 * HTML pages: file URLs for page names, the table of contents parsed from the index page, page
 * titles and a word search. Each call reads the pages from disk anew.
 */
#include "HelpBook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocumentFragment>

namespace {

QString ReadPage(const QString &path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return QString();
  return QString::fromUtf8(file.readAll());
}

QString PlainText(const QString &html)
{
  return QTextDocumentFragment::fromHtml(html).toPlainText();
}

// "de_DE" -> {"de_DE", "de", "en"}: the most exact folder first, English last.
QStringList Candidates(const QString &language)
{
  QStringList codes;
  QString code = language;
  // Example: "pt-BR" becomes "pt_BR", then "pt", then "en"; an empty language gives only "en", and
  // "en_US" gives "en_US" and "en" once duplicates go.
  code.replace(QLatin1Char('-'), QLatin1Char('_'));
  if (!code.isEmpty())
    codes << code;
  if (code.size() > 2)
    codes << code.left(2);
  codes << QStringLiteral("en");
  codes.removeDuplicates();
  return codes;
}

} // namespace

THelpBook::THelpBook(const QStringList &dataDirs, const QString &language)
{
  // Languages are the outer loop, so an exact language in the last directory beats a shorter code
  // in the first. When no folder has the index page, the folder and language are left unset.
  for (const QString &code : Candidates(language)) {
    for (const QString &dir : dataDirs) {
      const QString folder = QDir(dir).filePath(QStringLiteral("help/") + code);
      if (QFileInfo(QDir(folder).filePath(QString::fromLatin1(IndexPage))).isFile()) {
        FFolder = QFileInfo(folder).absoluteFilePath();
        FLanguage = code;
        return;
      }
    }
  }
}

QUrl THelpBook::pageUrl(const QString &page) const
{
  if (!isValid())
    return QUrl();
  // Example: "setup.html#ports" checks the file setup.html and puts ports in the URL fragment.
  const qsizetype hash = page.indexOf(QLatin1Char('#'));
  const QString file = hash < 0 ? page : page.left(hash);
  // Only plain names inside the book: a page name never leaves its folder.
  if (file.isEmpty() || file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\')))
    return QUrl();
  const QString path = QDir(FFolder).filePath(file);
  if (!QFileInfo(path).isFile())
    return QUrl();
  QUrl url = QUrl::fromLocalFile(path);
  if (hash >= 0)
    url.setFragment(page.mid(hash + 1));
  return url;
}

QList<THelpEntry> THelpBook::contents() const
{
  QList<THelpEntry> entries;
  if (!isValid())
    return entries;
  const QString html = ReadPage(QDir(FFolder).filePath(QString::fromLatin1(IndexPage)));
  // The contents are the links of the list marked class="contents".
  const qsizetype start = html.indexOf(QLatin1String("class=\"contents\""));
  if (start < 0)
    return entries;
  // Without a closing </ul> the list runs to the end of the page. The lazy (.*?) stops each link
  // at its first </a>, and the entry's page keeps any fragment from the href.
  const qsizetype end = html.indexOf(QLatin1String("</ul>"), start);
  const QString list = html.mid(start, end < 0 ? -1 : end - start);
  static const QRegularExpression link(QStringLiteral("<a href=\"([^\"]+)\"[^>]*>(.*?)</a>"),
                                       QRegularExpression::DotMatchesEverythingOption);
  for (auto it = link.globalMatch(list); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    entries.append({match.captured(1), PlainText(match.captured(2)).simplified()});
  }
  return entries;
}

QStringList THelpBook::pages() const
{
  if (!isValid())
    return {};
  return QDir(FFolder).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

QString THelpBook::pageTitle(const QString &page) const
{
  // Unlike the other members, this does not check isValid; an unreadable or untitled page gives
  // its own name.
  const QString html = ReadPage(QDir(FFolder).filePath(page));
  static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                        QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch match = title.match(html);
  return match.hasMatch() ? PlainText(match.captured(1)).simplified() : page;
}

QList<THelpEntry> THelpBook::search(const QString &text) const
{
  QList<THelpEntry> found;
  const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.isEmpty() || !isValid())
    return found;

  // Pages are searched in contents order with fragments stripped, then the remaining .html files
  // by name, each page once.
  QStringList order;
  for (const THelpEntry &entry : contents()) {
    const QString file = entry.Page.section(QLatin1Char('#'), 0, 0);
    if (!order.contains(file))
      order << file;
  }
  for (const QString &page : pages()) {
    if (!order.contains(page))
      order << page;
  }
  for (const QString &page : order) {
    const QString plain = PlainText(ReadPage(QDir(FFolder).filePath(page)));
    // A page that reads as empty never matches. Every word must occur, ignoring case, anywhere in
    // its text, not only as a whole word.
    bool all = !plain.isEmpty();
    for (const QString &word : words)
      all = all && plain.contains(word, Qt::CaseInsensitive);
    if (all)
      found.append({page, pageTitle(page)});
  }
  return found;
}
