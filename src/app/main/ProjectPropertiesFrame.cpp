/*
 * Builds the title, description and stamp fields of a project and holds the title to its rules.
 * Each change of the name edit runs ApplyTitleFilter, which highlights an empty title and
 * otherwise rewrites it through FilterTitle. The other four line edits are display-only.
 */
#include "app/main/ProjectPropertiesFrame.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

TProjectPropertiesFrame::TProjectPropertiesFrame(QWidget *parent)
  : TGTFrame(parent)
  , FNameEdit(MakeField("FName", false))
  , FDescriptionEdit(new QPlainTextEdit(this))
  , FSeriesEdit(MakeField("FSeries", true))
  , FExtensionsEdit(MakeField("FExtensions", true))
  , FCreatedEdit(MakeField("FCreated", true))
  , FChangedEdit(MakeField("FChanged", true))
{
  setObjectName(QStringLiteral("ProjectPropertiesFrame"));
  setMinimumSize(287, 208);
  // At most MaxTitleLength characters can be typed or pasted.
  FNameEdit->setMaxLength(MaxTitleLength);
  FNameEdit->setToolTip(QStringLiteral(QT_TR_NOOP("Titel of project (limited to 8 characters)")));
  FDescriptionEdit->setObjectName(QStringLiteral("FDescription"));
  FDescriptionEdit->setToolTip(QStringLiteral(QT_TR_NOOP("Full description of project")));
  // Tab moves focus instead of inserting a tab character.
  FDescriptionEdit->setTabChangesFocus(true);

  auto *layout = new QFormLayout(this);
  auto add = [this, layout](const char *name, const char *text, QWidget *field) {
    auto *label = new QLabel(QString::fromLatin1(text), this);
    label->setObjectName(QLatin1String(name));
    label->setBuddy(field);
    layout->addRow(label, field);
  };
  add("NameLbl", QT_TR_NOOP("&Titel:"), FNameEdit);
  add("DescriptionLbl", QT_TR_NOOP("&Description:"), FDescriptionEdit);
  add("SeriesLbl", QT_TR_NOOP("Series:"), FSeriesEdit);
  add("ExtensionsLbl", QT_TR_NOOP("Extension(s):"), FExtensionsEdit);
  add("FCreatedLbl", QT_TR_NOOP("Created by/on:"), FCreatedEdit);
  add("FChangedLbl", QT_TR_NOOP("Changed by/on:"), FChangedEdit);

  connect(FNameEdit, &QLineEdit::textChanged, this, [this] { ApplyTitleFilter(); });
  TranslateForm();
}

QLineEdit *TProjectPropertiesFrame::MakeField(const char *name, bool displayOnly)
{
  auto *edit = new QLineEdit(this);
  edit->setObjectName(QLatin1String(name));
  // Display-only fields are disabled, so they show their value but take no input.
  edit->setEnabled(!displayOnly);
  return edit;
}

QString TProjectPropertiesFrame::FilterTitle(const QString &title)
{
  QString result = title;
  // Works per UTF-16 unit, so the length never changes: "My Proj.1" becomes "My_Proj_1", and a
  // character stored as two units becomes "__".
  for (QChar &c : result) {
    const char16_t u = c.unicode();
    const bool plain = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
    if (!plain)
      c = QLatin1Char('_');
  }
  return result;
}

void TProjectPropertiesFrame::ApplyTitleFilter()
{
  // The setText below emits textChanged again, which calls back here; the flag ends that second
  // pass.
  if (FFiltering)
    return;
  const QString text = FNameEdit->text();
  if (text.isEmpty()) {
    // An empty title is only highlighted; there is nothing to filter.
    HighlightTitle();
    return;
  }
  ResetTitleColours();
  const QString filtered = FilterTitle(text);
  if (filtered != text) {
    FFiltering = true;
    // setText moves the cursor to the end. Filtering keeps the length, so the old position is
    // still valid and is put back.
    const int cursor = FNameEdit->cursorPosition();
    FNameEdit->setText(filtered);
    FNameEdit->setCursorPosition(cursor);
    FFiltering = false;
  }
}

void TProjectPropertiesFrame::HighlightTitle()
{
  QPalette palette = FNameEdit->palette();
  // Swaps in the selection colours so the missing title stands out in any palette.
  palette.setColor(QPalette::Base, palette.color(QPalette::Highlight));
  palette.setColor(QPalette::Text, palette.color(QPalette::HighlightedText));
  FNameEdit->setPalette(palette);
  FHighlighted = true;
}

void TProjectPropertiesFrame::ResetTitleColours()
{
  // A default palette returns the field to the colours it inherits.
  FNameEdit->setPalette(QPalette());
  FHighlighted = false;
}

void TProjectPropertiesFrame::ClearFields()
{
  FSeriesEdit->clear();
  FExtensionsEdit->clear();
  // Clearing a name that held text emits textChanged, so the title turns highlighted through
  // ApplyTitleFilter.
  FNameEdit->clear();
  FCreatedEdit->clear();
  FChangedEdit->clear();
  FDescriptionEdit->clear();
}
