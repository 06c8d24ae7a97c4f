/*
 * Describes the seven submenus of the controller menu, built once into a static list that the menu
 * looks up by main-menu key. A page's Line reads host words to describe one list entry, and its
 * Fields turn an editor page into labelled parameter addresses. The editor page number serves as
 * the channel, so each editor page edits one valve, input, ramp or output. Some kinds keep their
 * channels in two address blocks, which Blocked and BlockFields map onto a single channel number.
 */
#include "SimMenuPages.h"

namespace {

// Reads the word as signed: 0xFFFF gives -1.
int Signed(quint16 w) { return static_cast<qint16>(w); }

// A kind laid out in two address blocks: channels from `split` on use the second.
int Blocked(int first, int second, int split, int channel)
{
  // For ramps split at 48, channel 10 of the block at 1504 is 1514, and channel 50 of the block at
  // 2032 is 2034.
  return channel < split ? first + channel : second + (channel - split);
}

// Second set to -1 marks a kind held in one block.
struct TBlockField {
  const char *Label;
  int First;
  int Second;
};

QList<TSimEditField> BlockFields(const QList<TBlockField> &fields, int split, int channel)
{
  QList<TSimEditField> out;
  for (const TBlockField &f : fields)
    out.append({QLatin1String(f.Label), f.Second < 0 ? f.First + channel : Blocked(f.First, f.Second, split, channel)});
  return out;
}

// Right-aligns v in width characters.
QString Num(int v, int width) { return QStringLiteral("%1").arg(v, width); }

QList<TSimMenuPage> BuildPages()
{
  QList<TSimMenuPage> pages;

  // Valves: the list shows set point and measured current; the editor title is on row 2, with 16
  // editor pages, one per valve.
  pages.append({'p', QStringLiteral("Proportional Valves:"), QStringLiteral("Valve"), 16,
                [](const ISimMenuHost &h, int c) {
                  return QStringLiteral("Valve %1   set point %2 mA   measured %3 mA")
                      .arg(Num(c, 2), Num(Signed(h.word(800 + c)), 5), Num(Signed(h.word(900 + c)), 5));
                },
                2, QStringLiteral("Proportional Valve Parameter Editor"), 16,
                [](int page) { return QStringLiteral("Valve %1").arg(page); },
                [](int page) {
                  return BlockFields({{"Maximum current [mA]", 1033, -1}, {"Minimum current [mA]", 1049, -1},
                                      {"Dither", 1065, -1}, {"Preparation current [mA]", 1101, -1}},
                                     16, page);
                }});

  // Analog inputs: 48 list entries and editor pages. Fields split at 32, so input 40's "Input
  // type" is 2192 + 8 = 2200.
  pages.append({'A', QStringLiteral("Analog Inputs:"), QStringLiteral("Input"), 48,
                [](const ISimMenuHost &h, int c) {
                  return QStringLiteral("Input %1   raw %2   value %3")
                      .arg(Num(c, 2), Num(Signed(h.word(750 + c)), 5), Num(Signed(h.word(400 + c)), 6));
                },
                1, QStringLiteral("Changing Analog Parameters"), 48,
                [](int page) { return QStringLiteral("Input %1").arg(page); },
                [](int page) {
                  return BlockFields({{"Input type", 1120, 2192},         {"Error top", 1152, 2208},
                                      {"Maximum positive", 1184, 2224},   {"Minimum negative", 1216, 2240},
                                      {"Maximum negative", 1248, 2256},   {"Error bottom", 1280, 2272},
                                      {"Scale maximum positive", 1312, 2288}, {"Scale minimum positive", 1344, 2304},
                                      {"Scale maximum negative", 1376, 2320}, {"Scale minimum negative", 1408, 2336},
                                      {"Filter", 1440, 2352},             {"Minimum positive", 1472, 2368}},
                                     32, page);
                }});

  pages.append({'R', QStringLiteral("Ramps:"), QStringLiteral("Ramp"), 64,
                [](const ISimMenuHost &h, int c) {
                  // Uses the same blocked addresses as the editor's first two fields, so the list
                  // shows what the editor changes.
                  return QStringLiteral("Ramp %1   up %2   down %3")
                      .arg(Num(c, 2), Num(Signed(h.word(Blocked(1504, 2032, 48, c))), 5),
                           Num(Signed(h.word(Blocked(1552, 2048, 48, c))), 5));
                },
                2, QStringLiteral("Change Ramp Times"), 64,
                [](int page) { return QStringLiteral("Ramp %1").arg(page); },
                [](int page) {
                  return BlockFields({{"Positive up", 1504, 2032}, {"Positive down", 1552, 2048},
                                      {"Negative down", 1600, 2064}, {"Negative up", 1648, 2080},
                                      {"Distance", 1696, 2096}},
                                     48, page);
                }});

  pages.append({'I', QStringLiteral("Digital Inputs:"), QStringLiteral("Input"), 32,
                [](const ISimMenuHost &h, int c) {
                  // One bit per input, 16 to a word: input 20 is bit 4 of word 3171.
                  const bool on = h.word(3170 + c / 16) & (1u << (c % 16));
                  return QStringLiteral("Input %1   %2").arg(Num(c, 2), on ? QStringLiteral("on") : QStringLiteral("off"));
                },
                2, QStringLiteral("Change Digital Input Settings"), 32,
                [](int page) { return QStringLiteral("Input %1").arg(page); },
                [](int) { return QList<TSimEditField>{{QStringLiteral("Debounce [ms]"), -1}}; }});

  // Its list shows 24 outputs, but its editor steps through 16.
  pages.append({'D', QStringLiteral("Digital Outputs:"), QStringLiteral("Output"), 24,
                [](const ISimMenuHost &h, int c) {
                  return QStringLiteral("Output %1   %2").arg(Num(c, 2), Num(Signed(h.word(2525 + c)), 5));
                },
                2, QStringLiteral("Change Digital Output Settings"), 16,
                [](int page) { return QStringLiteral("Output %1").arg(page); },
                [](int page) {
                  return BlockFields({{"Time value", 1984, -1}, {"Release time", 2000, -1}, {"Frequency", 2016, -1}},
                                     16, page);
                }});

  // Six topics, so each list group holds one and shows its line directly.
  pages.append({'T', QStringLiteral("Diagnosis:"), QStringLiteral("Topic"), 6,
                [](const ISimMenuHost &h, int c) {
                  switch (c) {
                  // Scaled by 400: a word of 2000 shows "5.00 V". The power supply is scaled by
                  // 100.
                  case 0: return QStringLiteral("Sensor supply   %1 V").arg(h.word(2500) / 400.0, 0, 'f', 2);
                  case 1: return QStringLiteral("Power supply    %1 V").arg(h.word(2600) / 100.0, 0, 'f', 2);
                  // The error words show as four hex digits.
                  case 2: return QStringLiteral("Valve range errors      %1").arg(h.word(3150), 4, 16, QLatin1Char('0'));
                  case 3: return QStringLiteral("Valve cable breaks      %1").arg(h.word(3151), 4, 16, QLatin1Char('0'));
                  case 4: return QStringLiteral("Valve short circuits    %1").arg(h.word(3152), 4, 16, QLatin1Char('0'));
                  default:
                    // Minutes padded to two digits: 12 and 5 show "12:05".
                    return QStringLiteral("Operating hours  %1:%2").arg(h.word(3037)).arg(h.word(3031), 2, 10, QLatin1Char('0'));
                  }
                },
                2, QStringLiteral("Diagnosis Parameter Editor"), 16,
                [](int page) { return QStringLiteral("Valve %1").arg(page); },
                [](int) { return QList<TSimEditField>{{QStringLiteral("Test current [mA]"), -1}}; }});

  // Entries 0 to 126 at addresses 200 on. The editor has 16 pages of 8, and page 15 holds 120 to
  // 126, seven fields.
  pages.append({'P', QStringLiteral("Additional Parameters:"), QStringLiteral("Parameter"), 127,
                [](const ISimMenuHost &h, int c) {
                  return QStringLiteral("Parameter %1   %2").arg(Num(c, 3), Num(Signed(h.word(200 + c)), 6));
                },
                3, QStringLiteral("Change of User Parameters:"), 16,
                [](int page) { return QStringLiteral("Parameters %1-%2").arg(page * 8).arg(qMin(page * 8 + 7, 126)); },
                [](int page) {
                  QList<TSimEditField> fields;
                  for (int i = page * 8; i < page * 8 + 8 && i < 127; ++i)
                    fields.append({QStringLiteral("Parameter %1").arg(i, 3), 200 + i});
                  return fields;
                }});
  return pages;
}

} // namespace

const QList<TSimMenuPage> &SimMenuPages()
{
  // Built on first call and never changed, so pointers into it stay valid.
  static const QList<TSimMenuPage> pages = BuildPages();
  return pages;
}

// Linear search over the pages; the first with the key wins.
const TSimMenuPage *SimMenuPageForKey(char key)
{
  for (const TSimMenuPage &p : SimMenuPages())
    if (p.Key == key)
      return &p;
  return nullptr;
}
