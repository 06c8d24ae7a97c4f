/*
 * Keeps the controller's 2193 parameter lines, each tied either to a word of the host's memory or
 * to a value held here, and moves them as a text dump, a line-by-line text upload or a binary
 * image sent over XMODEM. rawInput() routes bytes to m_xmodem while it runs and otherwise to the
 * upload. modeWords() picks which image "666" takes in and a "C" hands out, and only receives
 * started by "666" are stored.
 */
#include "SimTransfer.h"

#include "SimConfig.h"

static constexpr char CR = 0x0D;
static constexpr char LF = 0x0A;
// Bytes past 255 on one line are dropped.
static constexpr int MaxLineText = 255;

// Where a line's parameter lives in the controller's memory: runs of lines
// that map onto runs of addresses.
struct TSimLineRun {
  int Line;
  int Count;
  int Address;
};

static QList<TSimLineRun> LineRuns()
{
  QList<TSimLineRun> runs;
  // Analog inputs: 32 channels, then 16 more whose lines count on from channel 32.
  const int ana[][4] = {
      {87, 1433, 1120, 2192},  {119, 1449, 1152, 2208}, {151, 1465, 1184, 2224}, {439, 1609, 1472, 2368},
      {183, 1481, 1216, 2240}, {215, 1497, 1248, 2256}, {247, 1513, 1280, 2272}, {279, 1529, 1312, 2288},
      {311, 1545, 1344, 2304}, {375, 1577, 1408, 2336}, {343, 1561, 1376, 2320}, {407, 1593, 1440, 2352}};
  for (const auto &a : ana) {
    runs.append({a[0], 32, a[2]});
    runs.append({a[1] + 32, 16, a[3]});
  }
  // Valves: maximum, minimum, dither, preparation current; coil and twin-coil pairs.
  runs.append({0, 16, 1033});
  runs.append({16, 16, 1049});
  runs.append({32, 16, 1065});
  runs.append({68, 16, 1101});
  runs.append({48, 8, 1081});
  runs.append({58, 8, 1091});
  // Ramps: 48 channels, then 16 more whose lines count on from channel 48.
  const int ramp[][4] = {
      {471, 951, 1504, 2032}, {519, 967, 1552, 2048}, {615, 999, 1648, 2080}, {567, 983, 1600, 2064},
      {663, 1015, 1696, 2096}, {711, 1031, 1744, 2112}, {759, 1047, 1792, 2128}, {855, 1385, 1888, 2160},
      {903, 1401, 1936, 2176}};
  for (const auto &r : ramp) {
    runs.append({r[0], 48, r[2]});
    runs.append({r[1] + 48, 16, r[3]});
  }
  // The second negative-down time of ramps 56..63 sits apart from 48..55.
  runs.append({807, 48, 1840});
  runs.append({1063 + 48, 8, 2144});
  runs.append({1369 + 56, 8, 2152});
  runs.append({1120, 127, 200});  // user parameters
  runs.append({1247, 100, 3000}); // secret parameters
  runs.append({1375, 50, 100});   // Vadida values
  return runs;
}

TSimTransfer::TSimTransfer(ISimMenuHost *host, QObject *parent) : QObject(parent), m_host(host)
{
  for (const TSimLineRun &r : LineRuns())
    for (int i = 0; i < r.Count; ++i)
      m_lineAddress.insert(r.Line + i, r.Address + i);
  // What a controller leaves the factory with in the lines that are its own.
  for (int i = 0; i < LineCount; ++i)
    if (!m_lineAddress.contains(i))
      m_other.insert(i, -1);
  // value() consults these only for lines without an address.
  const QList<QPair<int, int>> fixed = {{56, 7720}, {57, -1}, {66, 0}, {67, 2}, {84, -7168}, {85, 1285},
                                        {86, 1567}, {1119, 5}, {2192, 4711}};
  for (const auto &f : fixed)
    m_other[f.first] = f.second;
  for (int i = 951; i <= 966; ++i)
    m_other[i] = 25700;
  for (int i = 967; i <= 982; ++i)
    m_other[i] = 0;
  for (int i = 983; i <= 998; ++i)
    m_other[i] = 257;

  m_paramImage = QByteArray(ParamImageSize, '\0');
  // An empty-looking but valid program: marker, names, and a recognisable body.
  m_plc = QByteArray(PlcImageSize, '\0');
  m_plc[0] = static_cast<char>(0x8F);
  m_plc[1] = static_cast<char>(0xB3);
  const TSimConfig &config = m_host->config();
  // Each name is cut to 31 bytes and NUL-padded to 32, so it always ends in a NUL.
  m_plc.replace(4, 32, config.PlcProject.toLatin1().left(31).leftJustified(32, '\0'));
  m_plc.replace(36, 32, config.PlcResource.toLatin1().left(31).leftJustified(32, '\0'));
  // From byte 68 on the body is a fixed pattern: byte 68 holds (68*7+3)&0xFF = 223.
  for (int i = 68; i < m_plc.size(); ++i)
    m_plc[i] = static_cast<char>((i * 7 + 3) & 0xFF);

  m_idle.setSingleShot(true);
  connect(&m_idle, &QTimer::timeout, this, [this] { endUpload(false); });
  connect(&m_xmodem, &TSimXmodem::output, this, &TSimTransfer::output);
  connect(&m_xmodem, &TSimXmodem::finished, this, &TSimTransfer::xmodemFinished);
}

int TSimTransfer::address(int line) const { return m_lineAddress.value(line, -1); }

int TSimTransfer::value(int line) const
{
  const int a = address(line);
  // The word is read as signed, so 0xFFFF shows as -1; unmapped lines with no entry also give -1.
  if (a >= 0)
    return static_cast<qint16>(m_host->word(a));
  return m_other.value(line, -1);
}

QString TSimTransfer::line(int index) const { return QString::number(value(index)); }

void TSimTransfer::setLine(int index, int v)
{
  if (index < 0 || index >= LineCount)
    return;
  const int a = address(index);
  // Mapped lines keep the low 16 bits, so -1 and 65535 both store 0xFFFF; unmapped lines keep the
  // int as given.
  if (a >= 0)
    m_host->setWord(a, static_cast<quint16>(v));
  else
    m_other[index] = v;
}

void TSimTransfer::reset()
{
  m_mode = tmNone;
  m_idle.stop();
  m_uploading = false;
  m_lineText.clear();
  m_uploaded.clear();
}

void TSimTransfer::code(const QByteArray &code)
{
  if (code == "222") {
    dumpText();
  } else if (code == "333") {
    m_uploading = true;
    m_lineText.clear();
    m_uploaded.clear();
    m_idle.start(m_textIdleMs);
  } else if (code == "666" && m_mode != tmNone) {
    m_receiving = true;
    m_xmodem.startReceive();
  }
}

void TSimTransfer::dumpText()
{
  QByteArray text;
  for (int i = 0; i < LineCount; ++i) {
    if (i == 0)
      text.append("333");
    text.append(QByteArray::number(value(i))).append("\r\n");
  }
  text.append('\0');
  emit output(text);
}

void TSimTransfer::rawInput(const QByteArray &bytes)
{
  if (m_xmodem.running()) {
    m_xmodem.input(bytes);
    return;
  }
  // After an empty line ends the upload, the rest of the chunk is dropped.
  for (char c : bytes) {
    if (!m_uploading)
      return;
    uploadByte(c);
  }
}

void TSimTransfer::uploadByte(char c)
{
  // Every byte restarts the silence timer; LF is skipped so that CR and CR LF both end a line.
  m_idle.start(m_textIdleMs);
  if (c == LF)
    return;
  if (c != CR) {
    if (m_lineText.size() < MaxLineText)
      m_lineText.append(c);
    return;
  }
  // A line of only blanks trims to empty and so ends the upload.
  const QByteArray text = m_lineText.trimmed();
  m_lineText.clear();
  if (text.isEmpty()) {
    endUpload(true);
    return;
  }
  m_uploaded.append(text);
  emit output("*");
}

void TSimTransfer::endUpload(bool store)
{
  m_idle.stop();
  if (!m_uploading)
    return;
  m_uploading = false;
  if (!store) {
    m_uploaded.clear();
    return;
  }
  // Received line i sets parameter i. Surplus lines are ignored, and missing, non-integer or
  // out-of-range ones leave their parameters unchanged.
  for (int i = 0; i < m_uploaded.size() && i < LineCount; ++i) {
    bool ok = false;
    const int v = m_uploaded.at(i).toInt(&ok);
    if (ok && v >= -32768 && v <= 65535)
      setLine(i, v);
  }
  m_uploaded.clear();
  ++m_uploads;
  emit output("\r\nDOWNLOAD OK\r\n");
}

bool TSimTransfer::modeWords(quint16 first, quint16 second)
{
  if (first == 22 && second == 2)
    m_mode = tmPlc;
  else if (first == 11 && second == 2)
    m_mode = tmParam;
  else if (first == 0 && second == 1)
    m_mode = tmNone;
  else
    return false;
  return true;
}

bool TSimTransfer::keys(const QByteArray &bytes)
{
  if (m_mode == tmNone || m_xmodem.running() || !bytes.contains('C'))
    return false;
  // Cleared so that xmodemFinished() ignores the end of this send.
  m_receiving = false;
  m_xmodem.startSend(m_mode == tmPlc ? m_plc : paramImage());
  return true;
}

// Word positions of the binary layout: where each run of lines sits.
struct TSimImageRun {
  int Word;
  int Line;
  int Count;
};
static constexpr TSimImageRun ImageRuns[] = {{33, 0, 1120}, {1153, 1426, 767}, {1920, 1247, 128}, {2048, 1120, 127}};

QByteArray TSimTransfer::paramImage() const
{
  QByteArray image = m_paramImage;
  for (const TSimImageRun &r : ImageRuns)
    for (int i = 0; i < r.Count; ++i) {
      const auto w = static_cast<quint16>(value(r.Line + i));
      image[2 * (r.Word + i)] = static_cast<char>(w & 0xFF);
      image[2 * (r.Word + i) + 1] = static_cast<char>(w >> 8);
    }
  return image;
}

void TSimTransfer::setParamImage(const QByteArray &image)
{
  // Shorter images are refused; longer ones are cut to 4352 bytes, exactly 34 XMODEM blocks.
  if (image.size() < ParamImageSize)
    return;
  m_paramImage = image.left(ParamImageSize);
  for (const TSimImageRun &r : ImageRuns)
    for (int i = 0; i < r.Count; ++i) {
      const int lo = static_cast<quint8>(m_paramImage.at(2 * (r.Word + i)));
      const int hi = static_cast<quint8>(m_paramImage.at(2 * (r.Word + i) + 1));
      // Each word is taken as signed, so 0xFFFF reaches setLine() as -1.
      setLine(r.Line + i, static_cast<qint16>(static_cast<quint16>(hi << 8 | lo)));
    }
}

void TSimTransfer::xmodemFinished(bool ok, const QByteArray &image)
{
  // The end of a send, or a failed receive, leaves both images as they were.
  if (!m_receiving)
    return;
  m_receiving = false;
  if (!ok)
    return;
  ++m_imagesReceived;
  if (m_mode == tmPlc)
    m_plc = image;
  else if (m_mode == tmParam)
    setParamImage(image);
}
