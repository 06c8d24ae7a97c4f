#pragma once
// The user manual on disk: HTML pages below help/<language>/ in the data
// folders, with pictures below help/images. A book is one language of it:
// the folder chosen for the language (English when the language has none),
// its table of contents and a full-text search over its pages.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

struct THelpEntry {
  // File name inside the book's folder, with an anchor where there is one.
  QString Page;
  QString Title;
};

class THelpBook {
public:
  // The page every book starts at; its list of links is the contents.
  static constexpr const char *IndexPage = "index.html";

  // dataDirs in order of priority; language as "de_DE", "de" or "en".
  THelpBook(const QStringList &dataDirs, const QString &language);

  // The language folder used ("…/help/de"); empty when no data folder has
  // the manual at all.
  QString folder() const { return FFolder; }
  QString language() const { return FLanguage; }
  bool isValid() const { return !FFolder.isEmpty(); }

  // The page as a local file URL ("scope.html#watches" keeps its anchor);
  // invalid when the page is not in the book.
  QUrl pageUrl(const QString &page) const;

  // The links of the index page's contents list, in order.
  QList<THelpEntry> contents() const;

  // Pages that contain every word of the text (case-insensitive), in the
  // order of the contents, then the other pages by name.
  QList<THelpEntry> search(const QString &text) const;

  // Every page file of the book (*.html), sorted by name.
  QStringList pages() const;

  // The title of a page (its <title>), or the file name.
  QString pageTitle(const QString &page) const;

private:
  QString FFolder;
  QString FLanguage;
};
