/*
 * Builds the help window and wires its parts: a contents list and a search tab on the left of a
 * QTextBrowser, with back, forward and home buttons and a find-in-page field above. Each list item
 * keeps its page name under PageRole, and activating an item goes through openItem to showPage,
 * which asks the book for a local file URL. The browser opens no links itself. Clicks go to
 * followSource, and each change of source updates the window title and the marked contents entry.
 * searchPages keeps the first search word in FHighlight, so that opening a result jumps to that
 * word.
 */
#include "HelpWindow.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Both lists store the page string of an item, anchor included (such as "scope.html#watches"),
// under this role; the item text holds only the title.
constexpr int PageRole = Qt::UserRole + 1;

// The scheme is lowered first, so "HTTPS" counts as well; any other scheme, "file" included, stays
// inside the window.
bool IsExternal(const QUrl &url)
{
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

} // namespace

THelpWindow::THelpWindow(const THelpBook &book, QWidget *parent)
  : QWidget(parent, Qt::Window)
  , FBook(book)
  , FBrowser(new QTextBrowser(this))
  , FTabs(new QTabWidget(this))
  , FContents(new QListWidget(this))
  , FResults(new QListWidget(this))
  , FSearch(new QLineEdit(this))
  , FFind(new QLineEdit(this))
  , FBack(new QToolButton(this))
  , FForward(new QToolButton(this))
  , FHome(new QToolButton(this))
{
  setObjectName(QStringLiteral("HelpWindow"));
  resize(980, 680);

  FBrowser->setObjectName(QStringLiteral("HelpBrowser"));
  // Links are followed here; only links out of the manual leave the window.
  FBrowser->setOpenLinks(false);
  // Relative names in a page are also looked up in the book's language folder; this folder is
  // empty when no manual was found.
  FBrowser->setSearchPaths({FBook.folder()});
  // The text needs room from the frame to be read comfortably.
  FBrowser->document()->setDocumentMargin(14);
  connect(FBrowser, &QTextBrowser::anchorClicked, this, &THelpWindow::followSource);
  // sourceChanged fires for setSource and for back and forward alike, so the title and the
  // contents mark follow every kind of navigation.
  connect(FBrowser, &QTextBrowser::sourceChanged, this, [this](const QUrl &url) {
    setWindowTitle(tr("Help") + QStringLiteral(" - ") + FBrowser->documentTitle());
    MarkInContents(url);
  });

  const QStyle *st = style();
  FBack->setIcon(st->standardIcon(QStyle::SP_ArrowBack));
  FForward->setIcon(st->standardIcon(QStyle::SP_ArrowForward));
  FHome->setIcon(st->standardIcon(QStyle::SP_DirHomeIcon));
  FBack->setObjectName(QStringLiteral("HelpBack"));
  FForward->setObjectName(QStringLiteral("HelpForward"));
  FHome->setObjectName(QStringLiteral("HelpHome"));
  // Both buttons stay disabled until the browser's backwardAvailable and forwardAvailable signals
  // report history.
  FBack->setEnabled(false);
  FForward->setEnabled(false);
  connect(FBack, &QToolButton::clicked, FBrowser, &QTextBrowser::backward);
  connect(FForward, &QToolButton::clicked, FBrowser, &QTextBrowser::forward);
  connect(FHome, &QToolButton::clicked, this, [this] { showPage(QString::fromLatin1(THelpBook::IndexPage)); });
  connect(FBrowser, &QTextBrowser::backwardAvailable, FBack, &QToolButton::setEnabled);
  connect(FBrowser, &QTextBrowser::forwardAvailable, FForward, &QToolButton::setEnabled);

  FFind->setObjectName(QStringLiteral("HelpFind"));
  FFind->setClearButtonEnabled(true);
  connect(FFind, &QLineEdit::returnPressed, this, [this] { findInPage(FFind->text()); });

  auto *bar = new QHBoxLayout;
  bar->setContentsMargins(0, 0, 0, 0);
  bar->addWidget(FBack);
  bar->addWidget(FForward);
  bar->addWidget(FHome);
  bar->addStretch(1);
  bar->addWidget(FFind, 0);
  FFind->setMinimumWidth(220);

  // Left: contents and search.
  FContents->setObjectName(QStringLiteral("HelpContents"));
  // Room between the entries: they are read, not scanned.
  FContents->setSpacing(2);
  FResults->setSpacing(2);
  // Long titles (German ones above all) wrap instead of hiding their end.
  for (QListWidget *list : {FContents, FResults}) {
    list->setWordWrap(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  FResults->setObjectName(QStringLiteral("HelpResults"));
  FSearch->setObjectName(QStringLiteral("HelpSearch"));
  FSearch->setClearButtonEnabled(true);
  connect(FContents, &QListWidget::itemActivated, this, &THelpWindow::openItem);
  connect(FContents, &QListWidget::itemClicked, this, &THelpWindow::openItem);
  connect(FResults, &QListWidget::itemActivated, this, &THelpWindow::openItem);
  connect(FResults, &QListWidget::itemClicked, this, &THelpWindow::openItem);
  connect(FSearch, &QLineEdit::returnPressed, this, [this] { searchPages(FSearch->text()); });
  auto *searchPage = new QWidget(this);
  auto *searchLayout = new QVBoxLayout(searchPage);
  searchLayout->setContentsMargins(4, 4, 4, 4);
  searchLayout->addWidget(FSearch);
  searchLayout->addWidget(FResults, 1);
  // The tab texts are set in retranslate; index 1 is the search tab, which searchPages brings to
  // the front.
  FTabs->addTab(FContents, QString());
  FTabs->addTab(searchPage, QString());

  auto *splitter = new QSplitter(this);
  splitter->addWidget(FTabs);
  splitter->addWidget(FBrowser);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({260, 720});

  // Escape puts the manual away, as it does with dialogs.
  auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(close, &QShortcut::activated, this, &QWidget::close);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(bar);
  layout->addWidget(splitter, 1);

  retranslate();
  // The contents must be filled before the first page is shown, or the sourceChanged it causes
  // would find no entry to mark.
  fillContents();
  showPage(QString::fromLatin1(THelpBook::IndexPage));
}

void THelpWindow::retranslate()
{
  FTabs->setTabText(0, tr("Contents"));
  FTabs->setTabText(1, tr("Search"));
  FBack->setToolTip(tr("Back"));
  FForward->setToolTip(tr("Forward"));
  FHome->setToolTip(tr("Contents page"));
  FSearch->setPlaceholderText(tr("Words to search for, then Enter"));
  FFind->setPlaceholderText(tr("Find in this page"));
  FFind->setToolTip(tr("Find in this page: type a word and press Enter for each next place"));
  // Before any page is loaded, documentTitle is empty and the title is plain "Help".
  if (!FBrowser->documentTitle().isEmpty())
    setWindowTitle(tr("Help") + QStringLiteral(" - ") + FBrowser->documentTitle());
  else
    setWindowTitle(tr("Help"));
}

void THelpWindow::changeEvent(QEvent *event)
{
  if (event->type() == QEvent::LanguageChange)
    retranslate();
  QWidget::changeEvent(event);
}

void THelpWindow::fillContents()
{
  FContents->clear();
  for (const THelpEntry &entry : FBook.contents()) {
    auto *item = new QListWidgetItem(entry.Title, FContents);
    item->setData(PageRole, entry.Page);
  }
}

// For example, "missing.html" gives an invalid URL, so the index is shown and false is returned.
// If the index is missing too (no manual found), a message is shown instead.
bool THelpWindow::showPage(const QString &page)
{
  QUrl url = FBook.pageUrl(page);
  const bool found = url.isValid();
  if (!found)
    url = FBook.pageUrl(QString::fromLatin1(THelpBook::IndexPage));
  if (!url.isValid()) {
    FBrowser->setHtml(QStringLiteral("<p>%1</p>").arg(tr("The help pages were not found.").toHtmlEscaped()));
    return false;
  }
  FBrowser->setSource(url);
  // setSource alone keeps the anchor in the URL; the explicit scroll makes the anchor's place
  // visible.
  if (url.hasFragment())
    FBrowser->scrollToAnchor(url.fragment());
  return found;
}

QUrl THelpWindow::currentUrl() const
{
  return FBrowser->source();
}

void THelpWindow::followSource(const QUrl &link)
{
  // Relative links are resolved against the page shown, so "scope.html#watches" becomes a file URL
  // in the same folder.
  const QUrl url = FBrowser->source().resolved(link);
  if (IsExternal(url)) {
    QDesktopServices::openUrl(url);
    return;
  }
  // Links to files that do not exist, and links with other schemes, are ignored without a message.
  if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile()) {
    FBrowser->setSource(url);
    if (url.hasFragment())
      FBrowser->scrollToAnchor(url.fragment());
  }
}

void THelpWindow::MarkInContents(const QUrl &url)
{
  const QString file = url.fileName();
  for (int i = 0; i < FContents->count(); ++i) {
    QListWidgetItem *item = FContents->item(i);
    // Only file names are compared, anchors dropped: "scope.html#watches" matches the page
    // "scope.html", and the first such entry wins.
    if (item->data(PageRole).toString().section(QLatin1Char('#'), 0, 0) == file) {
      // The list's signals are blocked while the entry is selected, so marking it emits no
      // selection signals.
      const QSignalBlocker quiet(FContents);
      FContents->setCurrentItem(item);
      return;
    }
  }
  FContents->clearSelection();
}

void THelpWindow::openItem(QListWidgetItem *item)
{
  if (item == nullptr)
    return;
  showPage(item->data(PageRole).toString());
  // Only search results jump to the search word: the cursor moves to the top, then goes to the
  // word's first place.
  if (item->listWidget() == FResults && !FHighlight.isEmpty()) {
    FBrowser->moveCursor(QTextCursor::Start);
    FBrowser->find(FHighlight);
  }
}

int THelpWindow::searchPages(const QString &words)
{
  FResults->clear();
  const QList<THelpEntry> found = FBook.search(words);
  for (const THelpEntry &entry : found) {
    auto *item = new QListWidgetItem(entry.Title, FResults);
    item->setData(PageRole, entry.Page);
  }
  // The note has no item flags, so it cannot be selected or opened, and it is not counted in the
  // returned number.
  if (found.isEmpty() && !words.trimmed().isEmpty()) {
    auto *none = new QListWidgetItem(tr("No page contains these words."), FResults);
    none->setFlags(Qt::NoItemFlags);
  }
  // For example, "  watch   scope " simplifies to "watch scope", so FHighlight becomes "watch".
  const QStringList parts = words.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  FHighlight = parts.isEmpty() ? QString() : parts.constFirst();
  FTabs->setCurrentIndex(1);
  return int(found.size());
}

bool THelpWindow::findInPage(const QString &text)
{
  if (text.isEmpty())
    return false;
  // find searches forward from the current cursor. On a miss it starts once more from the top, so
  // false means the text is nowhere in the page.
  if (FBrowser->find(text))
    return true;
  // From the top once more, so that Enter cycles through the places.
  FBrowser->moveCursor(QTextCursor::Start);
  return FBrowser->find(text);
}
