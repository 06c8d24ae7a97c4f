// Every window speaks the program's language and nothing else: opened in
// English, switched to German, every visible text is German where the
// catalogue has a German text; switched back, none of the German is left.
#include "MainWindowSupport.h"

#include "app/Translation.h"
#include "app/main/CommissioningCommands.h"
#include "app/main/WindowManager.h"

#include <QAbstractButton>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>

#include <set>

namespace {

// The German catalogue's pairs whose texts differ, read from the source .po.
struct TCatalogue {
  // Texts as they appear on screen, without accelerator marks. A visible text found in the other
  // language's set is left over from that language.
  std::set<QString> English;
  std::set<QString> German;
};

// Takes the text between the first and last quote of a .po line and undoes its escapes for
// newline, quote and backslash. A line without two quotes gives an empty text.
QString Unquote(const QByteArray &line)
{
  const int first = line.indexOf('"');
  const int last = line.lastIndexOf('"');
  if (first < 0 || last <= first)
    return {};
  QString text = QString::fromUtf8(line.mid(first + 1, last - first - 1));
  text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
  text.replace(QStringLiteral("\\\""), QStringLiteral("\""));
  text.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
  return text;
}

// Reads the German .po line by line. A msgid line starts a new pair, msgstr and the quoted lines
// after it fill the current text through into, and keep files each finished pair. If the file
// cannot be opened the sets stay empty, which the test's size check then reports.
TCatalogue ReadCatalogue()
{
  TCatalogue c;
  QFile file(QStringLiteral(ZEMO_SOURCE_DATA_DIR "/locale/de/zemovt.po"));
  if (!file.open(QIODevice::ReadOnly))
    return c;
  // into points at the text that continuation lines extend, or is null when those lines belong to
  // something not kept.
  QString id, str, *into = nullptr;
  bool fuzzy = false;
  auto keep = [&] {
    if (!id.isEmpty() && !str.isEmpty() && !fuzzy) {
      // Texts are compared as shown: without accelerator marks.
      QString en = id, de = str;
      en.remove(QLatin1Char('&'));
      de.remove(QLatin1Char('&'));
      // Only pairs whose shown texts differ can reveal a leftover, and texts of two characters or
      // fewer are left out.
      if (en != de && en.size() > 2) {
        c.English.insert(en);
        c.German.insert(de);
      }
    }
    id.clear();
    str.clear();
    fuzzy = false;
  };
  for (const QByteArray &raw : file.readAll().split('\n')) {
    const QByteArray line = raw.trimmed();
    if (line.startsWith("#,") && line.contains("fuzzy"))
      fuzzy = true;
    if (line.startsWith("msgid ")) {
      keep();
      id = Unquote(line);
      into = &id;
    } else if (line.startsWith("msgstr ")) {
      str = Unquote(line);
      into = &str;
    } else if (line.startsWith('"') && into) {
      *into += Unquote(line);
    } else if (line.startsWith("msgctxt") || line.startsWith("msgid_plural")) {
      // After msgid_plural, the msgstr[0] lines do not start with msgstr and a space, so str stays
      // empty and keep drops the whole plural entry.
      into = nullptr;
    }
  }
  // The last pair has no following msgid to flush it.
  keep();
  return c;
}

// Every text a person sees: window titles, labels, buttons, group boxes,
// tabs, column titles and menu entries of visible widgets.
QStringList VisibleTexts(QWidget *root)
{
  QStringList texts;
  // Each text is stored as the class and object name, a tab, then the text without & marks, so a
  // failure says which widget showed it; blank texts are skipped.
  auto add = [&texts](const QString &where, QString text) {
    text.remove(QLatin1Char('&'));
    if (!text.trimmed().isEmpty())
      texts << where + QStringLiteral("\t") + text;
  };
  // Covers the root itself and every descendant; hidden widgets are skipped below.
  QList<QWidget *> widgets = root->findChildren<QWidget *>();
  widgets.prepend(root);
  for (QWidget *w : widgets) {
    if (!w->isVisible())
      continue;
    const QString where = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
    // Titles are read only from top-level windows and MDI subwindows, where a title is shown.
    if (w->isWindow() || qobject_cast<QMdiSubWindow *>(w))
      add(where, w->windowTitle());
    if (auto *label = qobject_cast<QLabel *>(w))
      add(where, label->text());
    if (auto *button = qobject_cast<QAbstractButton *>(w))
      add(where, button->text());
    if (auto *box = qobject_cast<QGroupBox *>(w))
      add(where, box->title());
    if (auto *tabs = qobject_cast<QTabBar *>(w))
      for (int i = 0; i < tabs->count(); ++i)
        add(where, tabs->tabText(i));
    // Header texts count only where the header is shown.
    if (auto *tree = qobject_cast<QTreeWidget *>(w); tree && !tree->isHeaderHidden())
      for (int i = 0; tree->headerItem() && i < tree->headerItem()->columnCount(); ++i)
        add(where, tree->headerItem()->text(i));
    if (auto *table = qobject_cast<QTableWidget *>(w))
      for (int i = 0; i < table->columnCount(); ++i)
        if (table->horizontalHeaderItem(i) && !table->horizontalHeader()->isHidden())
          add(where, table->horizontalHeaderItem(i)->text());
    // Menus are read from the bar without opening them: each top-level entry, and the visible
    // entries one level below it.
    if (auto *bar = qobject_cast<QMenuBar *>(w))
      for (QAction *menu : bar->actions()) {
        add(where, menu->text());
        if (menu->menu())
          for (QAction *entry : menu->menu()->actions())
            if (entry->isVisible())
              add(where + QStringLiteral(" > ") + menu->text(), entry->text());
      }
  }
  return texts;
}

QStringList Foreign(const QStringList &texts, const std::set<QString> &foreign)
{
  QStringList found;
  for (const QString &entry : texts) {
    // section from field 1 drops the widget part. A text is foreign when it is in the set either
    // as it is or trimmed.
    const QString text = entry.section(QLatin1Char('\t'), 1);
    if (foreign.count(text) || foreign.count(text.trimmed()))
      found << entry;
  }
  // The same widget and text can be added more than once, so repeats are removed.
  found.removeDuplicates();
  return found;
}

class OneLanguage : public MainWindowFixture {};

} // namespace

TEST_F(OneLanguage, EveryWindowShowsTheLanguageSwitchedTo)
{
  const TCatalogue catalogue = ReadCatalogue();
  // More than 500 pairs proves the .po was found and read; with empty sets every round would pass.
  ASSERT_GT(catalogue.English.size(), 500u);
  Build();
  ASSERT_TRUE(WaitConnected());
  Form->resize(1280, 800);
  // Six kinds of child window are opened beside the main window so their texts are checked too,
  // and cascading arranges them before the texts are read.
  for (TChildWindow kind : {TChildWindow::PinView, TChildWindow::Channels, TChildWindow::ConfigurationNames,
                            TChildWindow::Scope, TChildWindow::Watches,
                            TChildWindow::Compare})
    EXPECT_NE(Form->Windows().Open(kind), nullptr) << int(kind);
  Form->Action(TMainAction::WindowCascade)->trigger();

  // German is checked for English leftovers, English for German ones, and then German again, so
  // each switch is made in both directions.
  const struct {
    const char *Language;
    const std::set<QString> *Other;
  } rounds[] = {{"de", &catalogue.English}, {"en", &catalogue.German}, {"de", &catalogue.English}};
  for (const auto &round : rounds) {
    SCOPED_TRACE(round.Language);
    ASSERT_TRUE(App->Translation().SwitchTo(QString::fromLatin1(round.Language)));
    // Lets the language change reach every widget before its texts are read.
    QCoreApplication::processEvents();
    const QStringList left = Foreign(VisibleTexts(Form.get()), *round.Other);
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char('\n')).toStdString();
  }
  // Leaves the application in English for the tests after this one.
  App->Translation().SwitchTo(QStringLiteral("en"));
}
