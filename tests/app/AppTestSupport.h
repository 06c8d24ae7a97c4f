/*
 * Builds gettext .mo catalogues in memory and writes and reads files for the application tests.
 * BuildMo lays out a header, a table of originals, a table of translations and then the
 * NUL-terminated strings, with absolute offsets, in either byte order. WriteFile creates missing
 * folders first; TestCatalogue names a prebuilt catalogue in the test folder.
 */
#pragma once
// Helpers of the application tests: catalogues in temporary data folders.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QtEndian>

#include <algorithm>

// A .mo file built by hand. entries: (original, translation); the original
// may be "ctx\x04id" or "singular\0plural", as msgfmt writes them.
inline QByteArray BuildMo(QList<QPair<QByteArray, QByteArray>> entries, bool bigEndian = false)
{
  // The format wants originals sorted byte-wise, since a reader without a hash table looks them up
  // by binary search.
  std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
  const quint32 count = static_cast<quint32>(entries.size());
  // Seven 32-bit header words take 28 bytes; each table entry is a length and an offset, 8 bytes.
  // With two entries the translation table starts at 44 and the strings at 60.
  const quint32 originals = 28;
  const quint32 translations = originals + count * 8;
  quint32 strings = translations + count * 8;
  QByteArray tables;
  QByteArray data;
  auto word = [bigEndian](QByteArray &out, quint32 v) {
    char b[4];
    if (bigEndian)
      qToBigEndian(v, b);
    else
      qToLittleEndian(v, b);
    out.append(b, 4);
  };
  QByteArray origTable, transTable;
  for (const auto &e : entries) {
    word(origTable, static_cast<quint32>(e.first.size()));
    // The length excludes the NUL appended next; offsets count from the start of the file.
    word(origTable, strings + static_cast<quint32>(data.size()));
    data += e.first + '\0';
  }
  for (const auto &e : entries) {
    word(transTable, static_cast<quint32>(e.second.size()));
    word(transTable, strings + static_cast<quint32>(data.size()));
    data += e.second + '\0';
  }
  QByteArray head;
  // The magic word, written in the chosen byte order, is what lets a reader detect that order.
  word(head, 0x950412de);
  word(head, 0);
  word(head, count);
  word(head, originals);
  word(head, translations);
  word(head, 0);  // no hash table
  // Hash table offset; it points at the strings because the hash size above is 0.
  word(head, strings);
  return head + origTable + transTable + data;
}

inline bool WriteFile(const QString &name, const QByteArray &bytes)
{
  QDir().mkpath(QFileInfo(name).absolutePath());
  QFile f(name);
  // False when the file cannot be opened or fewer bytes were written than given.
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QString TestCatalogue(const char *name)
{
  return QStringLiteral(ZEMO_TEST_CATALOGUES) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".mo");
}

inline QByteArray ReadFile(const QString &name)
{
  QFile f(name);
  // An unreadable file and an empty one both give an empty array.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
