#pragma once
// A loader definition of the reference layout, made up for tests: a 32-byte
// first stage and a second stage of 592 bytes sized by the one constant
// (624 bytes), dated 11 November 2004 12:45:52. Its bytes are no loader
// program; the simulated controller's bootstrap loader takes any bytes.

#include <QFile>
#include <QString>
#include <QStringList>

inline QStringList BslLoaderLines(int secondStage = 592)
{
  QStringList lines;
  lines << QStringLiteral("/* Bootstrap loader for the ZEMO controllers")
        << QStringLiteral("   Datum : 11.11.2004  / 12:45:52 Uhr */")
        << QStringLiteral("#define LOADERSIZE %1").arg(secondStage)
        << QString();
  auto array = [&lines](const QString &declaration, int count, quint32 seed) {
    lines << declaration + QStringLiteral(" = {");
    quint32 state = seed;
    QString row;
    for (int i = 0; i < count; ++i) {
      state = state * 1103515245u + 12345u;
      row += QStringLiteral("0x%1,").arg((state >> 16) & 0xFF, 2, 16, QLatin1Char('0')).toUpper().replace(QLatin1String("0X"), QLatin1String("0x"));
      if (i % 12 == 11 || i == count - 1) {
        lines << QStringLiteral("  ") + row;
        row.clear();
      }
    }
    lines << QStringLiteral("};");
  };
  array(QStringLiteral("const unsigned char FirstStage[32]"), 32, 0x5A45u);
  lines << QString();
  array(QStringLiteral("const unsigned char SecondStage[LOADERSIZE]"), secondStage, 0x4D4Fu);
  return lines;
}

// Writes the loader to `path`; its path back.
inline QString WriteBslLoader(const QString &path, int secondStage = 592)
{
  QFile f(path);
  if (f.open(QIODevice::WriteOnly))
    f.write(BslLoaderLines(secondStage).join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
  return path;
}
