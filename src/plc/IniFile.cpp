/*
 * Keeps an INI file as a list of lines. Each line holds its text and, for sections and keys, the
 * parsed name and value, so lines left untouched are written back with their text. Load records
 * the line-end style and whether the file ended with a break, and ToBytes reproduces both. Lookups
 * scan the lines and compare names without regard to case. SetValue rewrites a key's line or adds
 * the key, with its section when needed.
 */
#include "plc/IniFile.h"

#include "tagstream/AnsiText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

TIniFile::TIniFile(const QString &path)
  : FPath(path)
{
}

bool TIniFile::Load(QString *error)
{
  FLines.clear();
  FCrLf = true;
  FEndsWithBreak = true;
  // A missing file loads as empty with success. The defaults, CRLF and a final break, then shape
  // the new file.
  if (!QFileInfo::exists(FPath))
    return true;
  QFile file(FPath);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error)
      *error = file.errorString();
    return false;
  }
  Parse(file.readAll());
  return true;
}

bool TIniFile::Save(QString *error) const
{
  QSaveFile file(FPath);
  if (!file.open(QIODevice::WriteOnly) || file.write(ToBytes()) < 0 || !file.commit()) {
    if (error)
      *error = file.errorString();
    return false;
  }
  return true;
}

TIniFile::TLine TIniFile::ParseLine(const QString &text)
{
  TLine line;
  line.Text = text;
  const QString trimmed = text.trimmed();
  // Sections are recognised before comments, and surrounding spaces do not matter. A line with "["
  // but no closing "]" is read as a key or as other text.
  if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
    line.Kind = TLine::Section;
    line.Name = trimmed.mid(1, trimmed.size() - 2).trimmed();
    return line;
  }
  if (trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
    return line;
  // The first '=' splits the line, so "a=b=c" gives key "a" with value "b=c". Lines without '=' or
  // with an empty name are neither section nor key but keep their text.
  const qsizetype equals = text.indexOf(QLatin1Char('='));
  if (equals < 0)
    return line;
  const QString name = text.left(equals).trimmed();
  if (name.isEmpty())
    return line;
  line.Kind = TLine::Key;
  line.Name = name;
  line.Value = text.mid(equals + 1).trimmed();
  return line;
}

void TIniFile::Parse(const QByteArray &bytes)
{
  FLines.clear();
  const QString text = TAnsiText::ToUnicode(bytes);
  // CRLF is chosen when any CRLF appears or no LF appears at all. Example: "a=1\nb=2\r\n" is saved
  // with CRLF, while "a=1\nb=2\n" keeps LF.
  FCrLf = text.isEmpty() || text.contains(QLatin1String("\r\n")) || !text.contains(QLatin1Char('\n'));
  FEndsWithBreak = text.isEmpty() || text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'));
  qsizetype start = 0;
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const QChar c = text.at(i);
    if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
      continue;
    FLines.push_back(ParseLine(text.mid(start, i - start)));
    // CRLF counts as one break, and a lone CR or LF as one each. So "a\r\n\r\nb" gives the lines
    // "a", "", "b".
    if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
      ++i;
    start = i + 1;
  }
  // Text after the last break becomes the final line. A trailing break adds no empty line, and
  // FEndsWithBreak restores it on save.
  if (start < size)
    FLines.push_back(ParseLine(text.mid(start)));
}

QByteArray TIniFile::ToBytes() const
{
  const QString lineEnd = FCrLf ? QStringLiteral("\r\n") : QStringLiteral("\n");
  QString text;
  for (std::size_t i = 0; i < FLines.size(); ++i) {
    text += FLines[i].Text;
    // Every line but the last gets a break; the last gets one only if the file ended with one.
    if (i + 1 < FLines.size() || FEndsWithBreak)
      text += lineEnd;
  }
  return TAnsiText::FromUnicode(text);
}

int TIniFile::SectionLine(const QString &section) const
{
  for (std::size_t i = 0; i < FLines.size(); ++i)
    if (FLines[i].Kind == TLine::Section && FLines[i].Name.compare(section, Qt::CaseInsensitive) == 0)
      return int(i);
  return -1;
}

int TIniFile::SectionEnd(int header) const
{
  int i = header + 1;
  while (i < int(FLines.size()) && FLines[std::size_t(i)].Kind != TLine::Section)
    ++i;
  return i;
}

// Only the first section with this name is searched, and within it the first matching key wins.
int TIniFile::KeyLine(const QString &section, const QString &key) const
{
  const int header = SectionLine(section);
  if (header < 0)
    return -1;
  const int end = SectionEnd(header);
  for (int i = header + 1; i < end; ++i) {
    const TLine &line = FLines[std::size_t(i)];
    if (line.Kind == TLine::Key && line.Name.compare(key, Qt::CaseInsensitive) == 0)
      return i;
  }
  return -1;
}

QStringList TIniFile::Sections() const
{
  QStringList names;
  for (const TLine &line : FLines)
    if (line.Kind == TLine::Section)
      names << line.Name;
  return names;
}

bool TIniFile::HasSection(const QString &section) const { return SectionLine(section) >= 0; }

QStringList TIniFile::Keys(const QString &section) const
{
  QStringList keys;
  const int header = SectionLine(section);
  if (header < 0)
    return keys;
  const int end = SectionEnd(header);
  for (int i = header + 1; i < end; ++i) {
    const TLine &line = FLines[std::size_t(i)];
    // Duplicate keys are listed once, in the spelling of their first occurrence.
    if (line.Kind == TLine::Key && !keys.contains(line.Name, Qt::CaseInsensitive))
      keys << line.Name;
  }
  return keys;
}

bool TIniFile::HasKey(const QString &section, const QString &key) const { return KeyLine(section, key) >= 0; }

QString TIniFile::Value(const QString &section, const QString &key, const QString &fallback) const
{
  const int line = KeyLine(section, key);
  return line < 0 ? fallback : FLines[std::size_t(line)].Value;
}

int TIniFile::IntValue(const QString &section, const QString &key, int fallback) const
{
  bool ok = false;
  const int value = Value(section, key).toInt(&ok);
  return ok ? value : fallback;
}

void TIniFile::SetValue(const QString &section, const QString &key, const QString &value)
{
  if (const int at = KeyLine(section, key); at >= 0) {
    TLine &line = FLines[std::size_t(at)];
    line.Value = value;
    // The line is rebuilt as name=value with the key's spelling from the file, so any spacing
    // around '=' is lost.
    line.Text = line.Name + QLatin1Char('=') + value;
    return;
  }
  TLine line;
  line.Kind = TLine::Key;
  line.Name = key;
  line.Value = value;
  line.Text = key + QLatin1Char('=') + value;

  int header = SectionLine(section);
  if (header < 0) {
    // A blank line is added to separate the new section, unless the file already ends with a blank
    // line.
    if (!FLines.empty() && !FLines.back().Text.trimmed().isEmpty())
      FLines.push_back(TLine());
    TLine head;
    head.Kind = TLine::Section;
    head.Name = section;
    head.Text = QLatin1Char('[') + section + QLatin1Char(']');
    FLines.push_back(head);
    FLines.push_back(line);
    return;
  }
  // After the section's last key, so comments and blank lines that close
  // the section stay behind it.
  int insertAt = header + 1;
  const int end = SectionEnd(header);
  // Example: header at 3, keys at 4 and 5, a comment at 6 and the next header at 7 give insertAt
  // 6. In a section with no keys, the new key goes right after the header.
  for (int i = header + 1; i < end; ++i)
    if (FLines[std::size_t(i)].Kind == TLine::Key)
      insertAt = i + 1;
  FLines.insert(FLines.begin() + insertAt, line);
}

void TIniFile::SetValue(const QString &section, const QString &key, int value)
{
  SetValue(section, key, QString::number(value));
}
