/*
 * Converts the settings' font record to a QFont laid over a window's font, and a chosen QFont back
 * to that record.
 */
#include "app/main/StdFont.h"

QFont StdFont(const TFontSpec &stored, QFont font)
{
  // An empty name or a size of 0 or less keeps the window's own; the four style flags are always
  // taken from the record.
  if (!stored.Name.isEmpty())
    font.setFamily(stored.Name);
  if (stored.Size > 0)
    font.setPointSize(stored.Size);
  font.setBold(stored.Style.testFlag(fsBold));
  font.setItalic(stored.Style.testFlag(fsItalic));
  font.setUnderline(stored.Style.testFlag(fsUnderline));
  font.setStrikeOut(stored.Style.testFlag(fsStrikeOut));
  return font;
}

TFontSpec StoredFont(const QFont &font, int color)
{
  TFontSpec stored;
  stored.Name = font.family();
  // A font sized in pixels reports -1 points; 9 is stored then.
  stored.Size = font.pointSize() > 0 ? font.pointSize() : 9;
  stored.Color = color;
  if (font.bold())
    stored.Style |= fsBold;
  if (font.italic())
    stored.Style |= fsItalic;
  if (font.underline())
    stored.Style |= fsUnderline;
  if (font.strikeOut())
    stored.Style |= fsStrikeOut;
  return stored;
}
