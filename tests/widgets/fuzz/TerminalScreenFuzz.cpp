// Feeds the terminal's emulator what a noisy line may carry, with the screen
// resized and keys pressed in between, as rs232term and the communication
// window do. The input is a small script; each step starts with one byte:
//   low three bits 0..5  the next (byte >> 3) + 1 bytes arrive from the line
//   low three bits 6     the screen takes the size of the next two bytes
//   low three bits 7     the key named by the next byte is pressed
// The first two bytes give the starting size, the third the scroll-back.
//
// libvterm is not built with the sanitizers, so beyond "no crash" the harness
// watches what would show its faults: after each resize and at the end the
// emulator is asked where its cursor is (ESC [ 6 n, as a remote side asks),
// and its answer must lie on the screen.

#include "widgets/TerminalScreen.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

class TScript {
public:
  TScript(const std::uint8_t *data, std::size_t size) : FData(data), FSize(size) {}
  bool AtEnd() const { return FPos >= FSize; }
  std::uint8_t Next() { return AtEnd() ? 0 : FData[FPos++]; }
  QByteArray Take(std::size_t n)
  {
    n = std::min(n, FSize - FPos);
    const QByteArray bytes(reinterpret_cast<const char *>(FData + FPos), qsizetype(n));
    FPos += n;
    return bytes;
  }

private:
  const std::uint8_t *FData;
  std::size_t FSize;
  std::size_t FPos = 0;
};

int Rows(std::uint8_t b) { return 1 + b % 30; }
int Columns(std::uint8_t b) { return 1 + b % 100; }

// Asks the emulator for its cursor position; it answers ESC [ row ; column R.
void CheckCursor(TTerminalScreen &screen)
{
  QByteArray answer;
  const auto connection =
    QObject::connect(&screen, &TTerminalScreen::replyBytes, [&answer](const QByteArray &bytes) { answer += bytes; });
  screen.write(QByteArrayLiteral("\x1b[6n"));
  QObject::disconnect(connection);
  if (!answer.startsWith("\x1b[") || !answer.endsWith('R'))
    return; // the probe was taken into an unfinished string; nothing to check
  const QList<QByteArray> position = answer.mid(2, answer.size() - 3).split(';');
  const int row = position.value(0).toInt();
  const int column = position.value(1).toInt();
  if (row < 1 || row > screen.rows() || column < 1 || column > screen.columns())
    std::abort();
  for (int r = 0; r < screen.rows(); ++r)
    screen.rowText(r);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  TScript script(data, size);
  const int rows = Rows(script.Next());
  TTerminalScreen screen(rows, Columns(script.Next()));
  screen.setScrollbackLimit(script.Next() % 8);
  while (!script.AtEnd()) {
    const std::uint8_t step = script.Next();
    switch (step & 7) {
    case 6: {
      const int newRows = Rows(script.Next());
      screen.resize(newRows, Columns(script.Next()));
      CheckCursor(screen);
      break;
    }
    case 7:
      screen.keyBytes(TTerminalKeyMap::TVtKey(script.Next() % (TTerminalKeyMap::vkKeypadEnter + 1)));
      break;
    default:
      screen.write(script.Take((step >> 3) + 1u));
      break;
    }
  }
  CheckCursor(screen);
  return 0;
}
