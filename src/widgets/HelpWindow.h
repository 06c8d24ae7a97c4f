#pragma once
// The program's help window: the manual's pages in a text browser with the
// contents and a full-text search beside them, back and forward, and a
// search inside the page shown. It reads the pages from disk and needs no
// network or browser. External links (http, https, mailto) go to the
// system's browser or mail program.

#include "HelpBook.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class QTextBrowser;
class QToolButton;

class THelpWindow : public QWidget {
  Q_OBJECT
public:
  explicit THelpWindow(const THelpBook &book, QWidget *parent = nullptr);

  const THelpBook &book() const { return FBook; }
  // Shows the page ("scope.html#watches"); an unknown page shows the index.
  // Returns whether the page itself was found.
  bool showPage(const QString &page);
  // The page shown, as a local file URL with its anchor.
  QUrl currentUrl() const;

  // Fills the search list with the pages that contain the words; the
  // number of pages found.
  int searchPages(const QString &words);
  // Marks the next place of the text in the page shown; false when there
  // is none (the search starts at the top again next time).
  bool findInPage(const QString &text);

  QTextBrowser *browser() const { return FBrowser; }
  QListWidget *contentsList() const { return FContents; }
  QListWidget *resultsList() const { return FResults; }
  QLineEdit *searchField() const { return FSearch; }
  QLineEdit *findField() const { return FFind; }

protected:
  void changeEvent(QEvent *event) override;

private:
  void retranslate();
  void fillContents();
  void openItem(QListWidgetItem *item);
  void followSource(const QUrl &url);
  // The contents entry of the page shown is the selected one.
  void MarkInContents(const QUrl &url);

  THelpBook FBook;
  QTextBrowser *FBrowser;
  QTabWidget *FTabs;
  QListWidget *FContents;
  QListWidget *FResults;
  QLineEdit *FSearch;
  QLineEdit *FFind;
  QToolButton *FBack;
  QToolButton *FForward;
  QToolButton *FHome;
  QString FHighlight;
};
