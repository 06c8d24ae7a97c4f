/*
 * Reads the two upload files as Latin-1 lines. For the loader header, a "Datum :" line gives the
 * date, #define lines give a named constant, bracketed array sizes add up to the block size, and
 * hexadecimal initialisers between braces become the bytes. For the image, the head and end lines
 * are checked, each data row's hex pairs are decoded into a block with its checksum, and the
 * generation stamp and language are read from the rows. Both parsers reset their results before
 * reading, and StampUpload later rewrites the last image block.
 */
#include "FirmwareFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

namespace {

QString Tr(const char *text) { return QCoreApplication::translate("FirmwareFiles", text); }

// Latin-1 lines without their line ends; nothing when the file cannot be read.
QStringList ReadLines(const QString &fileName, bool *read = nullptr)
{
  QFile file(fileName);
  QStringList lines;
  const bool ok = file.open(QIODevice::ReadOnly);
  if (read)
    *read = ok;
  if (!ok)
    return lines;
  const QByteArray all = file.readAll();
  // Splitting on LF and then dropping a trailing CR accepts both LF and CRLF files.
  for (QByteArray line : all.split('\n')) {
    if (line.endsWith('\r'))
      line.chop(1);
    lines << QString::fromLatin1(line);
  }
  // A final line end does not start another line.
  if (!lines.isEmpty() && lines.constLast().isEmpty() && all.endsWith('\n'))
    lines.removeLast();
  return lines;
}

// Two hexadecimal digits; -1 when they are not.
int HexPair(const QString &text, int index)
{
  // Both digits must lie inside the text, e.g. an index at the last character gives -1.
  if (index < 0 || index + 2 > text.size())
    return -1;
  auto digit = [](QChar c) {
    const char l = c.toLatin1();
    return l >= '0' && l <= '9' ? l - '0' : l >= 'a' && l <= 'f' ? l - 'a' + 10 : l >= 'A' && l <= 'F' ? l - 'A' + 10 : -1;
  };
  const int high = digit(text.at(index)), low = digit(text.at(index + 1));
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// "dd/mm/yy" and "hh:nn:ss" as the firmware writes them; two-digit years
// from 90 on are the last century's.
QDateTime StampFromText(const QString &date, const QString &time)
{
  QDateTime stamp = QDateTime::fromString(date + QLatin1Char(' ') + time, QStringLiteral("dd/MM/yy HH:mm:ss"));
  // "yy" parses into the 1900s, so years before 1990 move on a century: "05" becomes 2005 while
  // "95" stays 1995.
  if (stamp.isValid() && stamp.date().year() < 1990)
    stamp = stamp.addYears(100);
  return stamp;
}

QString StripComments(QString line)
{
  for (;;) {
    const int open = line.indexOf(QLatin1String("/*"));
    const int close = line.indexOf(QLatin1String("*/"));
    if (open < 0 && close < 0)
      return line;
    if (open >= 0 && close > open)
      line.remove(open, close + 2 - open);
    else if (open >= 0 && close < 0)
      line.truncate(open);
    else
      line.remove(0, close + 2);
  }
}

QDateTime LoaderDate(const QString &line)
{
  const int at = line.indexOf(QLatin1String("Datum :"));
  // Skips "Datum :" and the character after it, then drops the last two characters. The date is
  // the first 10 characters in dd.MM.yyyy form, and the time is the 8 characters ending 4 before
  // the end; anything under 12 characters gives an invalid date.
  QString text = line.mid(at + 8).trimmed();
  text.chop(2);
  text = text.trimmed();
  if (text.size() < 12)
    return {};
  const QString date = text.left(10);
  const QString time = text.mid(text.size() - 12, 8);
  return QDateTime::fromString(date + QLatin1Char(' ') + time, QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

void ReadInitialisers(const QString &list, QByteArray &bytes, int &count)
{
  for (const QString &element : list.split(QLatin1Char(','))) {
    // Elements without "0x", such as the empty piece after a trailing comma, are skipped. A valid
    // one like " 0x3F" becomes 63.
    if (!element.contains(QLatin1String("0x")))
      continue;
    bool ok = false;
    const uint v = element.trimmed().toUInt(&ok, 16);
    // A malformed element leaves the count short, which makes the loader unusable.
    if (!ok || v > 0xFF)
      continue;
    // The count keeps rising past MaxBytes while the stored bytes stop there, so an oversized list
    // still reports its full count.
    ++count;
    if (bytes.size() < TBLoadH::MaxBytes)
      bytes.append(char(v));
  }
}

} // namespace

// --- loader definition -----------------------------------------------------------

void TBLoadH::SetFileName(const QString &fileName)
{
  FFileName = fileName;
  bool read = false;
  const QStringList lines = ReadLines(fileName, &read);
  // An unreadable file keeps the earlier lines, but the name changes and Parse runs again on what
  // is held.
  if (read)
    FLines = lines;
  Parse();
}

void TBLoadH::Assign(const QString &fileName, const QStringList &lines)
{
  FFileName = fileName;
  FLines = lines;
  Parse();
}

void TBLoadH::Parse()
{
  FGenerated = {};
  FBlockSize = 0;
  FByteCount = 0;
  FBytes.clear();
  QString constName;
  int constValue = 0;
  bool inList = false;
  QString listText;

  for (const QString &raw : std::as_const(FLines)) {
    if (raw.contains(QLatin1String("Datum :")))
      FGenerated = LoaderDate(raw);
    const QString line = StripComments(raw);
    if (line.trimmed().isEmpty())
      continue;

    if (line.contains(QLatin1String("#define "))) {
      // Assumes the line begins with "#define ". Digits make up the value and other printable
      // characters the name, e.g. "#define LEN 512" gives "LEN" and 512. The latest definition
      // stays in force for the lines after it.
      const QString rest = line.mid(8);
      QString digits;
      constName.clear();
      for (const QChar c : rest) {
        if (c.isDigit())
          digits += c;
        else if (c.isPrint() && !c.isSpace())
          constName += c;
      }
      constValue = digits.toInt();
    }

    const int open = line.indexOf(QLatin1Char('['));
    if (open >= 0) {
      const int close = line.indexOf(QLatin1Char(']'));
      const QString size = close > open ? line.mid(open + 1, close - open - 1).trimmed() : QString();
      // A size naming the latest constant (in any case) adds its value; any other text adds its
      // number, or 0 when it is none. Every bracket adds, e.g. [LEN] and [16] make 528.
      if (!constName.isEmpty() && size.compare(constName, Qt::CaseInsensitive) == 0)
        FBlockSize += constValue;
      else
        FBlockSize += size.toInt();
    }

    // A list may span lines: the text after "{" and the whole lines that follow are gathered until
    // a line holding "}".
    if (!inList) {
      const int brace = line.indexOf(QLatin1Char('{'));
      if (brace < 0)
        continue;
      inList = true;
      QString first = line.mid(brace + 1);
      const int end = first.indexOf(QLatin1Char('}'));
      if (end >= 0) {
        // A list opened and closed on one line.
        ReadInitialisers(first.left(end), FBytes, FByteCount);
        inList = false;
        continue;
      }
      listText = first.trimmed();
      continue;
    }
    if (!line.contains(QLatin1Char('}'))) {
      listText += line.trimmed();
      continue;
    }
    ReadInitialisers(listText, FBytes, FByteCount);
    listText.clear();
    inList = false;
  }
  // Keeps Bytes no longer than the declared size.
  if (FBytes.size() > FBlockSize)
    FBytes.truncate(FBlockSize);
}

// --- firmware image --------------------------------------------------------------

void TProgBsl::SetFileName(const QString &fileName)
{
  // Only loads the lines; Parse must be called to fill the blocks.
  FFileName = fileName;
  bool read = false;
  const QStringList lines = ReadLines(fileName, &read);
  if (read)
    FLines = lines;
}

QDateTime BslStampAt(const TProgBsl::TBlock &block, int timeOffset, int dateOffset)
{
  QString time, date;
  for (int i = 0; i < 8; ++i) {
    time += QChar(block[size_t(timeOffset + i)]);
    date += QChar(block[size_t(dateOffset + i)]);
  }
  return StampFromText(date, time);
}

void TProgBsl::Parse()
{
  FLanguage = blUnknown;
  FGenerated = {};
  FBlocks.clear();
  // Fewer than two lines leave no head or data row to read.
  if (FLines.size() < 2)
    throw EWrongFileFormatError(Tr("general"));

  // The stamp sits in the last data row: time at 462.., date at 480.. (1-based).
  const QString &last = FLines.at(FLines.size() - 2);
  QString date, time;
  for (int i = 0; i < 8; ++i) {
    const int d = HexPair(last, 479 + 2 * i);
    const int t = HexPair(last, 461 + 2 * i);
    if (d < 0 || t < 0)
      throw EWrongFileFormatError(Tr("general"));
    date += QChar(d);
    time += QChar(t);
  }
  FGenerated = StampFromText(date, time);

  if (!FLines.at(0).contains(QLatin1String("BSL")) || !FLines.at(0).contains(QLatin1String("Firmware")))
    throw EWrongFileFormatError(Tr("1st line"));
  if (!FLines.at(1).startsWith(QLatin1String(":01")))
    throw EWrongFileFormatError(Tr("2nd line"));
  if (!FLines.constLast().startsWith(QLatin1String(":04")))
    throw EWrongFileFormatError(Tr("last line"));

  QList<TBlock> blocks;
  // Room for every line between the two head lines and the end line.
  blocks.reserve(Size());
  for (int n = 2; n < FLines.size() - 1; ++n) {
    const QString &row = FLines.at(n);
    // A full row is 523 characters. Any row starting ":02" is accepted whatever its length.
    if (row.size() != RowLength && !row.startsWith(QLatin1String(":02")))
      throw EWrongFileFormatError(Tr("data row %1").arg(n));
    TBlock block{};
    // The last two characters hold the checksum; unreadable ones count as 0.
    const int checksum = HexPair(row, int(row.size()) - 2);
    block[RowBytes] = quint8(checksum < 0 ? 0 : checksum);
    int sum = 0;
    // Decodes up to 259 pairs after the three-character head, leaving room for the checksum pair,
    // e.g. 523 characters give (523 − 5) / 2 = 259 pairs and a 100-character row gives 47, with
    // the remaining bytes left at zero.
    const int pairs = qMax(0, qMin(RowBytes, (int(row.size()) - 3 - 2) / 2));
    QByteArray text;
    for (int i = 0; i < pairs; ++i) {
      const int v = HexPair(row, 3 + 2 * i);
      block[size_t(i)] = quint8(v < 0 ? 0 : v);
      sum += block[size_t(i)];
      // Collects only nonzero bytes so that NULs between letters do not break the word matches
      // below.
      if (block[size_t(i)] != 0)
        text.append(char(block[size_t(i)]));
    }
    // E.g. bytes summing to 300 give (254 − 300) & 0xFF = 210.
    if (((254 - sum) & 0xFF) != block[RowBytes])
      throw EChecksumError(QString::number(n));
    // Every matching row overrides the language, so the last one wins. Within a row German is
    // tried first, and fragments such as "TSCH" match as well.
    if (text.contains("DEUTSCH") || text.contains("DEUT") || text.contains("TSCH"))
      FLanguage = blGerman;
    else if (text.contains("ENGLISH") || text.contains("ENGL") || text.contains("LISH"))
      FLanguage = blEnglish;
    blocks << block;
  }
  // Assigned only after every row passed, so a throw leaves no blocks.
  FBlocks = blocks;
}

quint8 TProgBsl::Checksum(const TBlock &block)
{
  int sum = 0;
  for (int i = 0; i < RowBytes; ++i)
    sum += block[size_t(i)];
  return quint8((254 - sum) & 0xFF);
}

void TProgBsl::StampUpload(const QDateTime &now)
{
  if (FBlocks.isEmpty())
    return;
  // Time, NUL, date, NUL makes 8 + 1 + 8 + 1 = 18 bytes for positions 211..228.
  QByteArray stamp = now.toString(QStringLiteral("HH:mm:ss")).toLatin1();
  stamp.append('\0');
  stamp.append(now.toString(QStringLiteral("dd/MM/yy")).toLatin1());
  stamp.append('\0');
  TBlock &block = FBlocks.last();
  for (int i = 0; i < 18; ++i)
    block[size_t(211 + i)] = quint8(stamp.at(i));
  block[RowBytes] = Checksum(block);
}

int LoaderBaud(const QString &loaderFileName)
{
  // Decided by name alone, in any case; a plain "bload.h" gives 0.
  const QString name = loaderFileName.toLower();
  if (name.contains(QLatin1String("bload96.h")))
    return 9600;
  if (name.contains(QLatin1String("bload38.h")))
    return 38400;
  if (name.contains(QLatin1String("bload57.h")))
    return 57600;
  return 0;
}
