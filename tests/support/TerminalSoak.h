#pragma once
// A terminal on a noisy line, worked as a user would for a while: keys typed
// at random, the screen shrunk to one row, to nine and back again, every
// 20 keys. The window does its own part of each resize in `resized` (false:
// made small, true: back to full size). Returns the bytes the line brought,
// as the terminal's capture recorded them.
#include "SoakTime.h"
#include "TerminalWidget.h"
#include "TestWait.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <iterator>

inline qint64 SoakTerminal(TTerminalWidget &terminal, int inSuiteSeconds, const std::function<void(bool full)> &resized)
{
  QTemporaryDir dir;
  const QString capture = dir.filePath(QStringLiteral("line.bin"));
  if (!terminal.startCapture(capture))
    return -1;
  const int rows = terminal.rows();
  const int columns = terminal.columns();
  const int keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Return, Qt::Key_Home,
                      Qt::Key_End, Qt::Key_PageUp, Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Tab, Qt::Key_F2,
                      Qt::Key_F3, Qt::Key_F4, Qt::Key_P, Qt::Key_R, Qt::Key_Q, Qt::Key_1, Qt::Key_5};
  const int heights[] = {1, 9, rows};
  QRandomGenerator random(32);
  QElapsedTimer clock;
  clock.start();
  for (int step = 0; clock.elapsed() < SoakSeconds(inSuiteSeconds) * 1000; ++step) {
    const int key = keys[random.bounded(int(std::size(keys)))];
    const QString text = key >= Qt::Key_0 && key <= Qt::Key_Z ? QString(QChar(key)).toLower() : QString();
    QTest::sendKeyEvent(QTest::Click, &terminal, Qt::Key(key), text, Qt::NoModifier);
    if (step % 20 == 0) {
      const int height = heights[(step / 20) % int(std::size(heights))];
      terminal.setTerminalSize(height, columns);
      resized(height == rows);
    }
    Pump(10);
  }
  terminal.setTerminalSize(rows, columns);
  resized(true);
  Pump(50);
  terminal.stopCapture();
  return QFileInfo(capture).size();
}
