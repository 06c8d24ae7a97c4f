/*
 * Converts a font-style set to and from the bracketed text the settings file stores, using one
 * name table for both directions.
 */
#include "platform/FontDescription.h"

#include <QStringList>

namespace {

struct TStyleName {
  TFontStyle Style;
  const char *Name;
};

constexpr TStyleName StyleNames[] = {
  {fsBold, "fsBold"},
  {fsItalic, "fsItalic"},
  {fsUnderline, "fsUnderline"},
  {fsStrikeOut, "fsStrikeOut"},
};

} // namespace

QString FontStyleText(TFontStyles styles)
{
  QStringList names;
  // The table order fixes the output order: italic|bold is written "[fsBold, fsItalic]".
  for (const TStyleName &entry : StyleNames) {
    if (styles.testFlag(entry.Style))
      names << QLatin1String(entry.Name);
  }
  return QLatin1Char('[') + names.join(QLatin1String(", ")) + QLatin1Char(']');
}

TFontStyles FontStyleFromText(const QString &text)
{
  QString inner = text.trimmed();
  // At most one bracket is stripped from each end, and the brackets are optional.
  if (inner.startsWith(QLatin1Char('[')))
    inner.remove(0, 1);
  if (inner.endsWith(QLatin1Char(']')))
    inner.chop(1);

  TFontStyles styles;
  const QStringList parts = inner.split(QLatin1Char(','));
  for (const QString &part : parts) {
    // Empty parts and unknown names match no entry and add nothing; a name given twice sets its
    // flag only once.
    const QString name = part.trimmed();
    for (const TStyleName &entry : StyleNames) {
      if (name == QLatin1String(entry.Name))
        styles |= entry.Style;
    }
  }
  return styles;
}
