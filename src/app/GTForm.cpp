/*
 * Translates every user-visible text of a widget tree in place, and can do so again after a
 * language change. Walk descends from the form and skips objects marked with the no-translate
 * properties. For each other object, the listed string properties and the texts of combo items,
 * tree and table column headers and tab titles go through TranslateText. That function keeps two
 * dynamic properties per text, the English source and the last translation written, so a later
 * pass translates from English, not from the previous language, and notices texts that code has
 * changed since. One optional source lookup, owned by whoever set it, maps a shown text back to
 * its English source.
 */
#include "app/GTForm.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVariant>

namespace {

// Dynamic property names: NoTranslate exempts only the object itself, while NoTranslateTree
// exempts the object and everything below it.
const char *const NoTranslate = "_gtNoTranslate";
const char *const NoTranslateTree = "_gtNoTranslateTree";

const char *const TextProperties[] = {"windowTitle", "text", "title", "toolTip", "statusTip", "whatsThis",
                                      "placeholderText"};

// For the property "text", the keys are "_gtSrc_text" for the English source and "_gtTr_text" for
// the last translation written.
QByteArray SourceKey(const char *property) { return QByteArray("_gtSrc_") + property; }
QByteArray LastKey(const char *property) { return QByteArray("_gtTr_") + property; }

struct TOwnedLookup {
  // The owner is only compared, never dereferenced, so that ClearSourceLookup from anyone else
  // leaves the lookup in place.
  const void *Owner = nullptr;
  TGTFormCore::TSourceLookup Lookup;
};

// Translators are the application's, one set at a time: so is this.
TOwnedLookup &OwnedLookup()
{
  static TOwnedLookup lookup;
  return lookup;
}

const TGTFormCore::TSourceLookup &SourceLookup()
{
  return OwnedLookup().Lookup;
}

QString Translate(const QByteArray &context, const QString &source)
{
  // The context is the form's class name; if the catalogue has no entry, translate returns the
  // source text unchanged.
  return QCoreApplication::translate(context.constData(), source.toUtf8().constData());
}

bool IsEditor(const QObject *object)
{
  // An editor's text is user input, so TranslateProperties skips the "text" property of these
  // classes.
  return qobject_cast<const QLineEdit *>(object) != nullptr ||
         qobject_cast<const QTextEdit *>(object) != nullptr ||
         qobject_cast<const QPlainTextEdit *>(object) != nullptr ||
         qobject_cast<const QAbstractSpinBox *>(object) != nullptr;
}

// An action's tool tip defaults to its text; translating that copy would
// make it a fixed text of its own.
bool IsDerivedToolTip(const QObject *object, const char *property, const QString &value)
{
  const auto *action = qobject_cast<const QAction *>(object);
  if (action == nullptr || qstrcmp(property, "toolTip") != 0)
    return false;
  // The action text is stripped of "..." and every ampersand, so "&Open..." becomes "Open"; a tool
  // tip "Open" then counts as derived.
  QString stripped = action->text();
  stripped.remove(QLatin1String("..."));
  for (qsizetype i = stripped.indexOf(QLatin1Char('&')); i >= 0; i = stripped.indexOf(QLatin1Char('&'), i + 1))
    stripped.remove(i, 1);
  // A tool tip that already has a stored source is treated as a text of its own, even when it
  // matches.
  return value == stripped.trimmed() && object->property(SourceKey(property)).isNull();
}

// One text of an object: decides the English text and returns the translation.
QString TranslateText(QObject *object, const QByteArray &sourceKey, const QByteArray &lastKey,
                      const QString &current, const QByteArray &context)
{
  const QVariant source = object->property(sourceKey.constData());
  const QVariant last = object->property(lastKey.constData());
  QString english = source.toString();
  // On the first pass there is no source, so the current text becomes the English text. On later
  // passes, the current text equals the last translation and the stored English is kept. If code
  // has since set "Ready", the text differs from the last translation, and "Ready" becomes the new
  // English text.
  if (!source.isValid() || current != last.toString()) {
    english = current;  // first time, or code has set a new text since
    // The lookup is consulted only when the English text is taken afresh, and only a non-empty
    // answer replaces the current text.
    if (const TGTFormCore::TSourceLookup &lookup = SourceLookup(); lookup)
      if (const QString known = lookup(current); !known.isEmpty())
        english = known;
  }
  // An empty text is stored as it is and never sent to the translator.
  const QString translated = english.isEmpty() ? english : Translate(context, english);
  object->setProperty(sourceKey.constData(), english);
  object->setProperty(lastKey.constData(), translated);
  return translated;
}

void TranslateProperties(QObject *object, const QByteArray &context)
{
  const QMetaObject *meta = object->metaObject();
  for (const char *name : TextProperties) {
    const int index = meta->indexOfProperty(name);
    if (index < 0)
      continue;
    const QMetaProperty property = meta->property(index);
    // Only writable properties of type QString are handled; others with the same name are skipped.
    if (!property.isWritable() || property.metaType().id() != QMetaType::QString)
      continue;
    if (qstrcmp(name, "text") == 0 && IsEditor(object))
      continue;
    const QString current = property.read(object).toString();
    // An empty text that was never seen is skipped. Once a source is stored, an empty text still
    // goes through, so a text cleared by code is recorded as cleared.
    if (current.isEmpty() && !object->property(SourceKey(name).constData()).isValid())
      continue;
    if (IsDerivedToolTip(object, name, current))
      continue;
    const QString translated = TranslateText(object, SourceKey(name), LastKey(name), current, context);
    // The property is written only when the translation differs from what it already holds.
    if (translated != current)
      property.write(object, translated);
  }
}

void TranslateItems(QObject *object, const QByteArray &context)
{
  // Editable combo boxes keep their item texts untouched.
  if (auto *combo = qobject_cast<QComboBox *>(object); combo != nullptr && !combo->isEditable()) {
    for (int i = 0; i < combo->count(); ++i) {
      // The keys are by item position, so a stored source belongs to an index, not to a particular
      // item text.
      const QByteArray key = "_gtSrc_item" + QByteArray::number(i);
      const QByteArray last = "_gtTr_item" + QByteArray::number(i);
      const QString translated = TranslateText(combo, key, last, combo->itemText(i), context);
      if (translated != combo->itemText(i))
        combo->setItemText(i, translated);
    }
  }
  // A tree's column titles are texts of the form like any label.
  if (auto *tree = qobject_cast<QTreeWidget *>(object)) {
    QTreeWidgetItem *header = tree->headerItem();
    for (int i = 0; header != nullptr && i < header->columnCount(); ++i) {
      // Trees and tables share the "column" keys; since one object is never both, they cannot
      // collide.
      const QByteArray key = "_gtSrc_column" + QByteArray::number(i);
      const QByteArray last = "_gtTr_column" + QByteArray::number(i);
      const QString translated = TranslateText(tree, key, last, header->text(i), context);
      if (translated != header->text(i))
        header->setText(i, translated);
    }
  }
  if (auto *table = qobject_cast<QTableWidget *>(object)) {
    for (int i = 0; i < table->columnCount(); ++i) {
      QTableWidgetItem *header = table->horizontalHeaderItem(i);
      // Columns without a header item are left alone.
      if (header == nullptr)
        continue;
      const QByteArray key = "_gtSrc_column" + QByteArray::number(i);
      const QByteArray last = "_gtTr_column" + QByteArray::number(i);
      const QString translated = TranslateText(table, key, last, header->text(), context);
      if (translated != header->text())
        header->setText(translated);
    }
  }
  if (auto *tabs = qobject_cast<QTabWidget *>(object)) {
    for (int i = 0; i < tabs->count(); ++i) {
      const QByteArray key = "_gtSrc_tab" + QByteArray::number(i);
      const QByteArray last = "_gtTr_tab" + QByteArray::number(i);
      const QString translated = TranslateText(tabs, key, last, tabs->tabText(i), context);
      if (translated != tabs->tabText(i))
        tabs->setTabText(i, translated);
    }
  }
}

void Walk(QObject *object, const QByteArray &context)
{
  // A tree mark stops the walk here: neither this object nor anything below it is visited.
  if (object->property(NoTranslateTree).toBool())
    return;
  // An object marked alone keeps its own texts, but its children are still walked.
  if (!object->property(NoTranslate).toBool()) {
    TranslateProperties(object, context);
    TranslateItems(object, context);
  }
  // A copy: translating never creates or removes children, but be safe.
  const QObjectList children = object->children();
  for (QObject *child : children)
    Walk(child, context);
}

} // namespace

void TGTFormCore::SetSourceLookup(const void *owner, TSourceLookup lookup)
{
  // Replaces any previous lookup, whoever owned it.
  OwnedLookup() = {owner, std::move(lookup)};
}

void TGTFormCore::ClearSourceLookup(const void *owner)
{
  // Only the registered owner can clear the lookup; calls from anyone else do nothing.
  if (OwnedLookup().Owner == owner)
    OwnedLookup() = {};
}

void TGTFormCore::TranslateForm()
{
  // The context is the most derived class name of the form, so texts are looked up under that
  // class in the catalogue.
  TranslateComponents(FSelf, FSelf->metaObject()->className());
}

void TGTFormCore::LanguageChange()
{
  TranslateForm();
  // The callback runs after every text has been re-translated, so it sees the new language.
  if (FOnLanguageChange)
    FOnLanguageChange(FSelf);
}

void TGTFormCore::TranslateComponents(QObject *root, const QByteArray &context)
{
  if (root != nullptr)
    Walk(root, context);
}

void TGTFormCore::NeverTranslate(QObject *object, bool withOwnedObjects)
{
  // Sets the tree flag when withOwnedObjects is true, otherwise the flag for this object alone.
  object->setProperty(withOwnedObjects ? NoTranslateTree : NoTranslate, true);
}

bool TGTFormCore::IsNeverTranslated(const QObject *object)
{
  // A tree mark on the object or any ancestor counts, while the single-object mark is checked only
  // on the object itself.
  for (const QObject *o = object; o != nullptr; o = o->parent()) {
    if (o->property(NoTranslateTree).toBool())
      return true;
  }
  return object->property(NoTranslate).toBool();
}

QString TGTFormCore::UntranslatedText(const QObject *object, const char *property)
{
  const QVariant source = object->property(SourceKey(property).constData());
  // Returns the stored English source if there is one; for a text never translated, it returns the
  // property's current value.
  return source.isValid() ? source.toString() : object->property(property).toString();
}
