/*
 * GoogleTest finds these PrintTo overloads by argument-dependent lookup, which is why they sit in
 * Qt's namespace.
 */
#pragma once
// Readable failure messages for Qt types in GoogleTest assertions.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &list, std::ostream *os)
{
  *os << '[' << list.join(QLatin1String("|")).toStdString() << ']';
}
inline void PrintTo(const QVariant &value, std::ostream *os)
{
  *os << value.typeName() << ' ' << value.toString().toStdString();
}
inline void PrintTo(const QByteArray &b, std::ostream *os)
{
  *os << '"';
  // Bytes 32 to 126 print as themselves and all others as bracketed hex, e.g. a newline as [a];
  // std::dec puts the stream back to decimal after each one.
  for (char c : b) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 32 && u < 127)
      *os << c;
    else
      *os << "[" << std::hex << int(u) << std::dec << "]";
  }
  *os << '"';
}
QT_END_NAMESPACE
