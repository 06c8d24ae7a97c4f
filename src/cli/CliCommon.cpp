/*
 * Shared helpers for zemovt-cli: errors go to stderr with the program prefix and return the exit
 * code, results go to stdout one per line or as a compact JSON array, text is parsed into numbers,
 * and the data-folder roots are chosen.
 */
#include "CliCommon.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

int Fail(int code, const QString &sentence)
{
  std::fprintf(stderr, "zemovt-cli: %s\n", qPrintable(sentence));
  return code;
}

void Out(const QString &line) { std::printf("%s\n", qPrintable(line)); }

void OutJson(const QJsonValue &v)
{
  const QByteArray text = v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                                      : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
  std::printf("%s\n", text.constData());
}

int PrintResult(const TArgs &a, const QJsonArray &json, const QStringList &lines)
{
  if (a.Json)
    OutJson(json);
  else
    for (const QString &l : lines)
      Out(l);
  return ExitOk;
}

// The sign is removed before the prefix is checked, so "-0x10" gives -16. A magnitude above
// 0x7FFFFFFF is refused, which makes -2147483648 fail as well.
bool ParseNumber(const QString &text, int &value)
{
  bool ok = false;
  QString t = text.trimmed();
  bool negative = false;
  if (t.startsWith('-')) {
    negative = true;
    t = t.mid(1);
  }
  qint64 v;
  if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    v = t.mid(2).toLongLong(&ok, 16);
  else if (t.startsWith('$'))
    v = t.mid(1).toLongLong(&ok, 16);
  else
    v = t.toLongLong(&ok, 10);
  if (!ok || v > 0x7FFFFFFF)
    return false;
  value = int(negative ? -v : v);
  return true;
}


// The source folder is set only when the build defines ZEMO_SOURCE_DATA_DIR; otherwise the roots
// keep their defaults.
TAppPathRoots ToolDataRoots()
{
  TAppPathRoots roots;
#ifdef ZEMO_SOURCE_DATA_DIR
  roots.SourceDataDir = QStringLiteral(ZEMO_SOURCE_DATA_DIR);
#endif
  return roots;
}
