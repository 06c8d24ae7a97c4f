/*
 * Checks and builds identifiers for the PLC language. IsIecName tests the shape character by
 * character, then looks the upper-cased name up in a keyword set built once on first use. IecName
 * returns a valid name unchanged. Otherwise it transliterates, keeps ASCII letters and digits, and
 * turns everything else into single underscores. It then adds the prefix when the name starts with
 * a digit or is a keyword.
 */
#include "plc/IecNames.h"

#include "plc/ProgBase.h"

#include <QSet>

namespace {

// The language's keywords and elementary types, upper case; names compare
// without regard to case.
const QSet<QString> &Keywords()
{
  static const QSet<QString> words = [] {
    QSet<QString> set;
    for (const char *word :
         {"ACTION", "END_ACTION", "ANY", "ARRAY", "AT", "BY", "CASE", "END_CASE", "CONFIGURATION",
          "END_CONFIGURATION", "CONSTANT", "DO", "ELSE", "ELSIF", "EN", "ENO", "EXIT", "FALSE", "F_EDGE", "FOR",
          "END_FOR", "FROM", "FUNCTION", "END_FUNCTION", "FUNCTION_BLOCK", "END_FUNCTION_BLOCK", "IF", "THEN",
          "END_IF", "INITIAL_STEP", "MOD", "AND", "OR", "XOR", "NOT", "OF", "ON", "PRIORITY", "PROGRAM",
          "END_PROGRAM", "R_EDGE", "READ_ONLY", "READ_WRITE", "REPEAT", "UNTIL", "END_REPEAT", "RESOURCE",
          "END_RESOURCE", "RETAIN", "NON_RETAIN", "RETURN", "SINGLE", "INTERVAL", "STEP", "END_STEP", "STRUCT",
          "END_STRUCT", "TASK", "TO", "TRANSITION", "END_TRANSITION", "TRUE", "TYPE", "END_TYPE", "VAR",
          "END_VAR", "VAR_INPUT", "VAR_OUTPUT", "VAR_IN_OUT", "VAR_TEMP", "VAR_EXTERNAL", "VAR_ACCESS",
          "VAR_CONFIG", "VAR_GLOBAL", "WHILE", "END_WHILE", "WITH", "BOOL", "SINT", "INT", "DINT", "LINT",
          "USINT", "UINT", "UDINT", "ULINT", "REAL", "LREAL", "TIME", "DATE", "TIME_OF_DAY", "TOD",
          "DATE_AND_TIME", "DT", "STRING", "WSTRING", "BYTE", "WORD", "DWORD", "LWORD", "T", "D",
          "ANY_NUM", "ANY_INT", "ANY_REAL", "ANY_BIT", "ANY_DATE"})
      set.insert(QString::fromLatin1(word));
    // The controller's own function blocks are names taken as well.
    for (int code = 0; code < VarTypeCount; ++code)
      set.insert(VarTypeName(code));
    return set;
  }();
  return words;
}

bool IsAsciiLetter(QChar c) { return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')); }
bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The letters a German name holds, written as they are without umlauts;
// other accented letters lose their accent.
QString Transliterated(const QString &text)
{
  QString out;
  for (const QChar c : text) {
    switch (c.unicode()) {
    // Umlauts are handled before normalization because decomposing would keep only the bare vowel,
    // giving A instead of Ae.
    case 0x00C4: out += QLatin1String("Ae"); continue;
    case 0x00D6: out += QLatin1String("Oe"); continue;
    case 0x00DC: out += QLatin1String("Ue"); continue;
    case 0x00E4: out += QLatin1String("ae"); continue;
    case 0x00F6: out += QLatin1String("oe"); continue;
    case 0x00FC: out += QLatin1String("ue"); continue;
    case 0x00DF: out += QLatin1String("ss"); continue;
    default: break;
    }
    // NFD splits an accented letter into its base and combining marks, and only the base is kept:
    // é becomes e. Characters that do not decompose stay as they are, and IecName later turns
    // non-ASCII ones into underscores.
    const QString decomposed = QString(c).normalized(QString::NormalizationForm_D);
    out += decomposed.isEmpty() ? QString(c) : QString(decomposed.at(0));
  }
  return out;
}

} // namespace

bool IsIecName(const QString &name)
{
  // Because the first character must be a letter, name.at(i - 1) below is never read at position
  // 0.
  if (name.isEmpty() || !IsAsciiLetter(name.at(0)) || name.endsWith(QLatin1Char('_')))
    return false;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const QChar c = name.at(i);
    if (c == QLatin1Char('_')) {
      if (name.at(i - 1) == QLatin1Char('_'))
        return false;
    } else if (!IsAsciiLetter(c) && !IsAsciiDigit(c)) {
      return false;
    }
  }
  // Case does not matter: "end_if" is refused like "END_IF".
  return !Keywords().contains(name.toUpper());
}

QString IecName(const QString &text, const QString &prefix)
{
  if (IsIecName(text))
    return text;
  QString name;
  // Example: "Größe 2" becomes "Groesse 2", then "Groesse_2". "1. Motor" with prefix "M" gives
  // "1_Motor", then "M1_Motor". "If" gives "M_If".
  for (const QChar c : Transliterated(text)) {
    const bool plain = IsAsciiLetter(c) || IsAsciiDigit(c);
    // Input underscores count as separators like any other character, so runs collapse to one.
    // Separators before the first letter are dropped.
    if (plain)
      name += c;
    else if (!name.isEmpty() && !name.endsWith(QLatin1Char('_')))
      name += QLatin1Char('_');
  }
  while (name.endsWith(QLatin1Char('_')))
    name.chop(1);
  if (name.isEmpty())
    return name;
  // A leading digit gets the prefix directly. A keyword gets the prefix and an underscore, so the
  // keyword stays readable.
  if (IsAsciiDigit(name.at(0)))
    name.prepend(prefix);
  else if (Keywords().contains(name.toUpper()))
    name.prepend(prefix + QLatin1Char('_'));
  return name;
}
