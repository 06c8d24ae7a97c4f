#pragma once
// The 8-bit text of tag stream files (names, header texts, AnsiString and
// ShortString values) is Windows-1252. The conversion is fixed here instead of
// following the host's locale so that a file reads the same on every machine.

#include <QByteArray>
#include <QString>

class TAnsiText {
public:
  // Every byte has a character: the five bytes that Windows-1252 leaves
  // undefined map to the control characters of the same number, as Windows
  // itself does, so bytes -> text -> bytes is lossless.
  static QString ToUnicode(const QByteArray &bytes);
  // Characters without a byte become '?', one per character.
  static QByteArray FromUnicode(const QString &text);
};
