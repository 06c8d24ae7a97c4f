#include "SimPlant.h"

#include <cmath>

static constexpr int AddrComputed = 400;
static constexpr int AddrRaw = 750;
static constexpr int AddrSetPoint = 800;
static constexpr int AddrSetPercent = 825;
static constexpr int AddrMeasured = 900;
static constexpr int AddrIMax = 1033;
static constexpr int AddrIMin = 1049;
static constexpr int AddrFreqRpm = 708;
static constexpr int AddrFreqHertz = 712;
static constexpr int AddrSensorSupply = 2500;
static constexpr int AddrPowerSupply = 2600;
static constexpr int AddrDigIn = 3170;
static constexpr int AddrMinutes = 3031;
static constexpr int AddrHours = 3037;

// Characteristic of an analog input, first and second address blocks.
static int AnaAddress(int first, int second, int channel)
{
  return channel < 32 ? first + channel : second + channel - 32;
}

static int Signed(quint16 w) { return static_cast<qint16>(w); }

TSimPlant::TSimPlant(quint32 seed) : m_random(seed) {}

int TSimPlant::noise(int amplitude)
{
  return amplitude <= 0 ? 0 : static_cast<int>(m_random.bounded(2 * amplitude + 1)) - amplitude;
}

int TSimPlant::computed(const TSimMemory &m, int c, int raw)
{
  // Dead band between "min neg" and "min pos"; above it the positive range
  // scales to "scale min pos".."scale max pos", below it the negative range
  // to "scale min neg".."scale max neg".
  const int maxPos = Signed(m.word(AnaAddress(1184, 2224, c)));
  const int minNeg = Signed(m.word(AnaAddress(1216, 2240, c)));
  const int maxNeg = Signed(m.word(AnaAddress(1248, 2256, c)));
  const int minPos = Signed(m.word(AnaAddress(1472, 2368, c)));
  const int scaleMaxPos = Signed(m.word(AnaAddress(1312, 2288, c)));
  const int scaleMinPos = Signed(m.word(AnaAddress(1344, 2304, c)));
  const int scaleMaxNeg = Signed(m.word(AnaAddress(1376, 2320, c)));
  const int scaleMinNeg = Signed(m.word(AnaAddress(1408, 2336, c)));
  auto scale = [](int x, int x0, int x1, int y0, int y1) {
    if (x1 == x0)
      return y1;
    const long long y = y0 + static_cast<long long>(x - x0) * (y1 - y0) / (x1 - x0);
    const long long lo = qMin(y0, y1), hi = qMax(y0, y1);
    return static_cast<int>(qBound(lo, y, hi));
  };
  if (raw >= minPos)
    return scale(raw, minPos, maxPos, scaleMinPos, scaleMaxPos);
  if (raw <= minNeg)
    return scale(raw, minNeg, maxNeg, scaleMinNeg, scaleMaxNeg);
  return 0;
}

void TSimPlant::step(TSimMemory &m)
{
  ++m_steps;
  const double t = static_cast<double>(m_steps);
  constexpr double TwoPi = 6.283185307179586;

  for (int c = 0; c < AnalogInputs; ++c) {
    // Each joystick swings slowly with its own period and phase.
    const double period = 200.0 + 37.0 * c;
    const int raw = qBound(0, 500 + static_cast<int>(std::lround(380.0 * std::sin(TwoPi * t / period + c))) + noise(3), 1000);
    m.setWord(AddrRaw + c, static_cast<quint16>(raw));
    m.setWord(AddrComputed + c, static_cast<quint16>(computed(m, c, raw)));
  }

  for (int v = 0; v < Valves; ++v) {
    const int command = Signed(m.word(AddrComputed + v));
    const int iMax = Signed(m.word(AddrIMax + v));
    const int iMin = Signed(m.word(AddrIMin + v));
    const int magnitude = qMin(qAbs(command), 1000);
    const int setPoint = magnitude == 0 ? 0 : iMin + magnitude * (iMax - iMin) / 1000;
    m.setWord(AddrSetPoint + v, static_cast<quint16>(qMax(0, setPoint)));
    m.setWord(AddrSetPercent + v, static_cast<quint16>(magnitude / 10));
    // The coil current lags behind its set point and ripples while it flows.
    const int measured = Signed(m.word(AddrMeasured + v));
    int next = measured + (setPoint - measured) / 4;
    if (setPoint > 0)
      next += noise(2);
    m.setWord(AddrMeasured + v, static_cast<quint16>(qMax(0, next)));
  }

  for (int f = 0; f < 4; ++f) {
    const int hertz = 200 + static_cast<int>(std::lround(150.0 * std::sin(TwoPi * t / (300.0 + 50.0 * f))));
    m.setWord(AddrFreqHertz + f, static_cast<quint16>(hertz));
    m.setWord(AddrFreqRpm + f, static_cast<quint16>(hertz * 15)); // four pulses a turn
  }

  // The sensor supply counts quarter hundredths of a volt: 2000 is 5.00 V.
  m.setWord(AddrSensorSupply, static_cast<quint16>(2000 + noise(8)));
  m.setWord(AddrPowerSupply, static_cast<quint16>(2400 + noise(10)));

  // A few switches: a counter on inputs 0..3, input 8 and input 16 blinking slowly.
  quint16 low = m.word(AddrDigIn) & ~quint16(0x010F);
  low |= static_cast<quint16>((m_steps / 40) & 0x0F);
  if ((m_steps / 100) % 2)
    low |= 0x0100;
  m.setWord(AddrDigIn, low);
  quint16 high = m.word(AddrDigIn + 1) & ~quint16(0x0001);
  if ((m_steps / 60) % 2)
    high |= 0x0001;
  m.setWord(AddrDigIn + 1, high);

  // Operating hours and minutes.
  m_elapsedMs += m_stepMs;
  while (m_elapsedMs >= 60000) {
    m_elapsedMs -= 60000;
    int minutes = Signed(m.word(AddrMinutes)) + 1;
    if (minutes >= 60 || minutes < 0) {
      minutes = 0;
      m.setWord(AddrHours, static_cast<quint16>(m.word(AddrHours) + 1));
    }
    m.setWord(AddrMinutes, static_cast<quint16>(minutes));
  }
}
