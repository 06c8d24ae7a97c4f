#pragma once
// The standard font as the settings file keeps it. Plain data, so that the
// settings need nothing but QtCore; the windows turn it into a QFont.

#include <QFlags>
#include <QString>

enum TFontStyle {
  fsBold = 0x1,
  fsItalic = 0x2,
  fsUnderline = 0x4,
  fsStrikeOut = 0x8,
};
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

struct TFontSpec {
  QString Name;
  int CharSet = 0;
  int Color = 0;   // 0x00BBGGRR, 0 is black
  int Size = 0;    // points
  TFontStyles Style;

  bool operator==(const TFontSpec &other) const
  {
    return Name == other.Name && CharSet == other.CharSet && Color == other.Color
           && Size == other.Size && Style == other.Style;
  }
};

// "[fsBold, fsItalic]": the set's names in the fixed order bold, italic,
// underline, strike-out, separated by ", "; "[]" for no style.
QString FontStyleText(TFontStyles styles);

// Reads the form above. Blanks around names and unknown names are tolerated,
// so a hand-edited file still gives the styles it names.
TFontStyles FontStyleFromText(const QString &text);
