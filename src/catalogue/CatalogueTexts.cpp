/*
 * Holds the untranslated text tables behind TCatalogueTable and answers lookups into them by table
 * and index. SourceText is the one gate for every lookup. It checks the index against Count, then
 * takes the entry from ConnectionTypes, whose rows pair a text with an icon index, or from the
 * plain table that Entries picks. Source hands the entry out as stored, and Text translates it
 * under the context that Context gives. FormatEntry fills a translated entry's "%s" places through
 * Format, which walks the format once and writes each argument out without reading it again.
 */
#include "catalogue/CatalogueTexts.h"
#include "catalogue/TerminalBlockPos.h"

#include <QCoreApplication>
#include <iterator>
#include <span>

namespace {

// One row per connection type: the untranslated display text and the icon's index in the module
// image list, with -1 where the type has none.
struct TConnectionTypeEntry {
  const char *Text;
  int Image;
};

// Indexed by TConnectionType.
const TConnectionTypeEntry ConnectionTypes[] = {
  {QT_TRANSLATE_NOOP("ConnectionTypes", "---"), -1},
  {QT_TRANSLATE_NOOP("ConnectionTypes", "Digital Input"), 6},
  {QT_TRANSLATE_NOOP("ConnectionTypes", "Analog Input"), 1},
  {QT_TRANSLATE_NOOP("ConnectionTypes", "Digital Output"), 8},
  {QT_TRANSLATE_NOOP("ConnectionTypes", "Frequency Input"), 19},
  {QT_TRANSLATE_NOOP("ConnectionTypes", "Proportional Valve"), 14},
  {QT_TRANSLATE_NOOP("ConnectionTypes", "RS232"), 37},
  {QT_TRANSLATE_NOOP("ConnectionTypes", "CAN"), 16},
  {QT_TRANSLATE_NOOP("ConnectionTypes", "GND"), 21},
  {QT_TRANSLATE_NOOP("ConnectionTypes", "Emergency Input"), 12},
  {QT_TRANSLATE_NOOP("ConnectionTypes", "Programmable"), 24},
  {QT_TRANSLATE_NOOP("ConnectionTypes", "Measurement Input"), 39},
  {QT_TRANSLATE_NOOP("ConnectionTypes", "Power Supply"), 32},
  {QT_TRANSLATE_NOOP("ConnectionTypes", "Sensor Supply"), 33},
  {QT_TRANSLATE_NOOP("ConnectionTypes", "Transistor Output"), 47},
  {QT_TRANSLATE_NOOP("ConnectionTypes", "PWM / Digital Output"), 34},
  {QT_TRANSLATE_NOOP("ConnectionTypes", "User Parameter"), 31},
  {QT_TRANSLATE_NOOP("ConnectionTypes", "Secret Parameter"), 42},
  {QT_TRANSLATE_NOOP("ConnectionTypes", "Ramp"), 7},
  {QT_TRANSLATE_NOOP("ConnectionTypes", "PceWatch"), -1},
  {QT_TRANSLATE_NOOP("ConnectionTypes", "Vadida"), -1},
  {QT_TRANSLATE_NOOP("ConnectionTypes", "Relay Output"), 8},
};
// Each table must hold exactly one entry per enumeration value, so adding a value to
// TConnectionType without a row here, or the other way round, stops the build.
static_assert(std::size(ConnectionTypes) == ConnectionTypeCount);

const char *const TerminalBlockPos[] = {
  QT_TRANSLATE_NOOP("TerminalBlockPos", "---"),
  QT_TRANSLATE_NOOP("TerminalBlockPos", "Left up"),
  QT_TRANSLATE_NOOP("TerminalBlockPos", "Left centered"),
  QT_TRANSLATE_NOOP("TerminalBlockPos", "Left down"),
  QT_TRANSLATE_NOOP("TerminalBlockPos", "Right up"),
  QT_TRANSLATE_NOOP("TerminalBlockPos", "Right centered"),
  QT_TRANSLATE_NOOP("TerminalBlockPos", "Right down"),
  QT_TRANSLATE_NOOP("TerminalBlockPos", "Top left"),
  QT_TRANSLATE_NOOP("TerminalBlockPos", "Top centered"),
  QT_TRANSLATE_NOOP("TerminalBlockPos", "Top right"),
  QT_TRANSLATE_NOOP("TerminalBlockPos", "Bottom left"),
  QT_TRANSLATE_NOOP("TerminalBlockPos", "Bottom centered"),
  QT_TRANSLATE_NOOP("TerminalBlockPos", "Bottom right"),
};
// The same rule for TTerminalBlockPos.
static_assert(std::size(TerminalBlockPos) == TerminalBlockPosCount);

const char *const TerminalBlockDir[] = {
  QT_TRANSLATE_NOOP("TerminalBlockDir", "---"),
  QT_TRANSLATE_NOOP("TerminalBlockDir", "Top -> Down"),
  QT_TRANSLATE_NOOP("TerminalBlockDir", "Bottom -> Up"),
  QT_TRANSLATE_NOOP("TerminalBlockDir", "Left -> Right"),
  QT_TRANSLATE_NOOP("TerminalBlockDir", "Right -> Left"),
};
// The same rule for TTerminalBlockDirection.
static_assert(std::size(TerminalBlockDir) == TerminalBlockDirectionCount);

// This table and the two after it have no enumeration to check against; their size is whatever is
// listed, and Count reports it through Entries.
const char *const ConnectionData[] = {
  QT_TRANSLATE_NOOP("ConnectionData", "---"),
  QT_TRANSLATE_NOOP("ConnectionData", "Coil 12 / 24VDC, max. 2ADC"),
  QT_TRANSLATE_NOOP("ConnectionData", "Measurement input from Coil at %s"),
  QT_TRANSLATE_NOOP("ConnectionData", "10VDC ... 30VDC"),
  QT_TRANSLATE_NOOP("ConnectionData", "10 ... 30VDC+ max. 16A"),
  QT_TRANSLATE_NOOP("ConnectionData", "PGND"),
  QT_TRANSLATE_NOOP("ConnectionData", "5V output"),
  QT_TRANSLATE_NOOP("ConnectionData", "0 ... 10VDC, 0 ... 5V, 4 ... 20mA"),
  QT_TRANSLATE_NOOP("ConnectionData", "CAN High"),
  QT_TRANSLATE_NOOP("ConnectionData", "CAN Low"),
  QT_TRANSLATE_NOOP("ConnectionData", "Termination CAN"),
  QT_TRANSLATE_NOOP("ConnectionData", "Relay output 5A, 30VDC"),
  QT_TRANSLATE_NOOP("ConnectionData", "Com"),
  QT_TRANSLATE_NOOP("ConnectionData", "0.5A, 10VDC ... 30VDC"),
  QT_TRANSLATE_NOOP("ConnectionData", "0 ... 10V output"),
  QT_TRANSLATE_NOOP("ConnectionData", "10VDC ... 30VDC 2ADC"),
  QT_TRANSLATE_NOOP("ConnectionData", "Relay 15A, 10VDC ... 30VDC"),
  QT_TRANSLATE_NOOP("ConnectionData", "Transistor 1A, 10VDC ... 30VDC"),
  QT_TRANSLATE_NOOP("ConnectionData", "Relay 2A, 10VDC ... 30VDC"),
  QT_TRANSLATE_NOOP("ConnectionData", "0 ... 10VDC, 4 ... 20mA, 0 ... 30VDC"),
  QT_TRANSLATE_NOOP("ConnectionData", "10VDC ... 30VDC   max. 10A"),
  QT_TRANSLATE_NOOP("ConnectionData", "DC-"),
};

const char *const ConnectionName[] = {
  QT_TRANSLATE_NOOP("ConnectionName", "---"),
  QT_TRANSLATE_NOOP("ConnectionName", "PGND"),
  QT_TRANSLATE_NOOP("ConnectionName", "Power supply"),
  QT_TRANSLATE_NOOP("ConnectionName", "RS232 - Data Cable"),
  QT_TRANSLATE_NOOP("ConnectionName", "Coil %s proportional valve %s"),
  QT_TRANSLATE_NOOP("ConnectionName", "(if twin coil for valve %s and %s)"),
  QT_TRANSLATE_NOOP("ConnectionName", "Digital input %s"),
  QT_TRANSLATE_NOOP("ConnectionName", "Emergencystop input"),
  QT_TRANSLATE_NOOP("ConnectionName", "Sensor supply"),
  QT_TRANSLATE_NOOP("ConnectionName", "Programmable"),
  QT_TRANSLATE_NOOP("ConnectionName", "Frequency input %s max. 5kHZ"),
  QT_TRANSLATE_NOOP("ConnectionName", "Analog input %s"),
  QT_TRANSLATE_NOOP("ConnectionName", "CAN-Interface"),
  QT_TRANSLATE_NOOP("ConnectionName", "Transistor output to GND"),
  QT_TRANSLATE_NOOP("ConnectionName", "Digital / PWM output %s"),
  QT_TRANSLATE_NOOP("ConnectionName", "n.c."),
  QT_TRANSLATE_NOOP("ConnectionName", "n.o."),
  QT_TRANSLATE_NOOP("ConnectionName", "com."),
  QT_TRANSLATE_NOOP("ConnectionName", "n.c., deactivate %s"),
  QT_TRANSLATE_NOOP("ConnectionName", "n.o., deactivate %s"),
  QT_TRANSLATE_NOOP("ConnectionName", "if solenoid %s and %s are twin coils, measurement can be used for %s coil at %s"),
};

const char *const ConnectionNote[] = {
  QT_TRANSLATE_NOOP("ConnectionNote", "--- "),
  QT_TRANSLATE_NOOP("ConnectionNote", "Also on/off valve"),
  QT_TRANSLATE_NOOP("ConnectionNote", "Measurement input"),
  QT_TRANSLATE_NOOP("ConnectionNote", "Also digital input"),
  QT_TRANSLATE_NOOP("ConnectionNote", "Connection to %s, if termination needed"),
};

// The plain text tables; the connection types have their images beside them.
std::span<const char *const> Entries(TCatalogueTable table)
{
  // ConnectionTypes rows are not plain strings, so that table has no span here; Count and
  // SourceText handle it on their own.
  switch (table) {
  case txTerminalBlockPos: return TerminalBlockPos;
  case txTerminalBlockDir: return TerminalBlockDir;
  case txConnectionData: return ConnectionData;
  case txConnectionName: return ConnectionName;
  case txConnectionNote: return ConnectionNote;
  case txConnectionTypes: break;
  }
  // For a value outside the enumeration, the empty span makes Count 0, so SourceText refuses every
  // index.
  return {};
}

const char *SourceText(TCatalogueTable table, int index)
{
  // Checking against Count first keeps both branches below in range. A negative or too large index
  // gives nullptr, which Source and Text turn into an empty string.
  if (index < 0 || index >= TCatalogueTexts::Count(table))
    return nullptr;
  if (table == txConnectionTypes)
    return ConnectionTypes[index].Text;
  return Entries(table)[std::size_t(index)];
}

} // namespace

int TCatalogueTexts::Count(TCatalogueTable table)
{
  if (table == txConnectionTypes)
    return int(std::size(ConnectionTypes));
  return int(Entries(table).size());
}

const char *TCatalogueTexts::Context(TCatalogueTable table)
{
  // These names must be spelled exactly like the QT_TRANSLATE_NOOP contexts of the tables, because
  // translate() looks a text up by context and source text together; a mismatch leaves that table
  // untranslated.
  switch (table) {
  case txConnectionTypes: return "ConnectionTypes";
  case txTerminalBlockPos: return "TerminalBlockPos";
  case txTerminalBlockDir: return "TerminalBlockDir";
  case txConnectionData: return "ConnectionData";
  case txConnectionName: return "ConnectionName";
  case txConnectionNote: return "ConnectionNote";
  }
  // Only reached for a value outside the enumeration.
  return "";
}

QString TCatalogueTexts::Source(TCatalogueTable table, int index)
{
  const char *text = SourceText(table, index);
  return text ? QString::fromUtf8(text) : QString();
}

QString TCatalogueTexts::Text(TCatalogueTable table, int index)
{
  const char *text = SourceText(table, index);
  // translate() gives back the source text itself when there is no translation for it, so an
  // untranslated entry still shows in its source language.
  return text ? QCoreApplication::translate(Context(table), text) : QString();
}

QStringList TCatalogueTexts::Texts(TCatalogueTable table)
{
  QStringList texts;
  // For txConnectionTypes the list follows TConnectionType order, so a choice list's row number is
  // the type's value.
  for (int i = 0; i < Count(table); ++i)
    texts << Text(table, i);
  return texts;
}

int TCatalogueTexts::ConnectionTypeImage(TConnectionType type)
{
  const int index = int(type);
  return index < ConnectionTypeCount ? ConnectionTypes[index].Image : -1;
}

QString TCatalogueTexts::FormatEntry(TCatalogueTable table, int index, const QString &paramText)
{
  const QString text = Text(table, index);
  // Without parameters the "%s" places stay visible as written, so a pin with no parameter text
  // still shows its table entry.
  if (text.isEmpty() || paramText.isEmpty())
    return text;
  // Example: paramText "1;A" gives the arguments "1" and "A", and "Coil %s proportional valve %s"
  // becomes "Coil 1 proportional valve A". An empty part between two ";" is kept as an empty
  // argument.
  const QStringList params = paramText.split(QLatin1Char(';'));
  if (params.size() > MaxParams)
    return text;
  QString filled;
  // On a misfit, such as "1" for an entry with two places, Format fails and the translated entry
  // is shown unfilled.
  return Format(text, params, filled) ? filled : text;
}

bool TCatalogueTexts::Format(const QString &format, const QStringList &args, QString &result)
{
  QString out;
  out.reserve(format.size());
  // next is the index of the argument that the next plain "%s" takes. An explicit "%N:s" resets
  // it, so "%1:s %s" with the arguments a;b;c writes "b c".
  qsizetype next = 0;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format.at(i);
    if (c != QLatin1Char('%')) {
      out += c;
      continue;
    }
    // Steps onto the character after '%'. A '%' at the very end leaves i at size, and the form
    // check below fails.
    ++i;
    if (i < format.size() && format.at(i) == QLatin1Char('%')) {
      out += QLatin1Char('%');
      continue;
    }
    // An explicit argument number: digits followed by ':'.
    qsizetype digitsEnd = i;
    // Reads at most three digits. In "%1s" there are digits but no ':', so i stays on '1' and the
    // form check below fails.
    while (digitsEnd < format.size() && digitsEnd - i < 3 && format.at(digitsEnd) >= QLatin1Char('0')
           && format.at(digitsEnd) <= QLatin1Char('9'))
      ++digitsEnd;
    if (digitsEnd > i && digitsEnd < format.size() && format.at(digitsEnd) == QLatin1Char(':')) {
      next = format.mid(i, digitsEnd - i).toInt();
      // Skips past ':' to the letter that must follow; "%2:" at the end of the format leaves i at
      // size and fails below.
      i = digitsEnd + 1;
    }
    if (i >= format.size() || (format.at(i) != QLatin1Char('s') && format.at(i) != QLatin1Char('S')))
      return false;
    // Covers a plain "%s" after the arguments have run out as well as an explicit number beyond
    // the last argument; result keeps its old value.
    if (next >= args.size())
      return false;
    // The argument is appended as it is and never scanned, which is why a "%s" inside it survives.
    out += args.at(next++);
  }
  // Written only on success.
  result = out;
  return true;
}
