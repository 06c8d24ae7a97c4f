#pragma once
// An ini file as the PLC programming environment writes and reads it:
// sections in brackets, "key=value" lines, comments starting with ";" or "#".
//
// Everything the file holds stays where it is when a value is changed:
// sections, keys, comments, blank lines and their order; a changed key keeps
// its line, a new key goes after the last key of its section, a new section
// to the end of the file. Section and key names compare without regard to
// case, as the environment's own ini functions do. The text is 8-bit
// Windows-1252, read and written losslessly.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class TIniFile {
public:
  // An empty file; Load reads it from path, Save writes it there.
  explicit TIniFile(const QString &path = QString());

  QString Path() const { return FPath; }

  // Reads the file at Path; a missing file gives an empty one (true).
  // False with the reason when the file is there but cannot be read.
  bool Load(QString *error = nullptr);
  // Writes the whole file beside the old one and replaces it only when
  // complete, so a failed write leaves the old file as it was.
  bool Save(QString *error = nullptr) const;

  void Parse(const QByteArray &bytes);
  QByteArray ToBytes() const;

  // Section names in file order (not the lines before the first section).
  QStringList Sections() const;
  bool HasSection(const QString &section) const;
  // Key names of the section in file order; a key that appears twice is
  // listed once, where it appears first.
  QStringList Keys(const QString &section) const;
  bool HasKey(const QString &section, const QString &key) const;
  // The value of the key's first line, without blanks around it; fallback
  // when the section or key is missing.
  QString Value(const QString &section, const QString &key, const QString &fallback = QString()) const;
  // The value as a decimal number; fallback when missing or not a number.
  int IntValue(const QString &section, const QString &key, int fallback = 0) const;

  void SetValue(const QString &section, const QString &key, const QString &value);
  void SetValue(const QString &section, const QString &key, int value);

private:
  struct TLine {
    enum TKind { Other, Section, Key };
    TKind Kind = Other;
    QString Text; // the line as it stands in the file
    QString Name; // section or key name, trimmed
    QString Value;
  };

  // Index of the section's header line, -1 when missing.
  int SectionLine(const QString &section) const;
  // One past the section's last line (the next header, or the end).
  int SectionEnd(int header) const;
  int KeyLine(const QString &section, const QString &key) const;
  static TLine ParseLine(const QString &text);

  QString FPath;
  std::vector<TLine> FLines;
  // Written with the line ends the file came with; CR LF for a new file.
  bool FCrLf = true;
  bool FEndsWithBreak = true;
};
