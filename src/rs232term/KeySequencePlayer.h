#pragma once

#include "CommTerminalButtons.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTimer>

// Plays key sequences of the function buttons onto the line.
//
// A pause must not freeze the window (the controller's screens keep coming
// in and have to be drawn), so the steps after a pause run from a timer.
// Whatever arrives while a sequence is still running, another button's keys
// or keys typed on the terminal, queues up behind it: the controller gets the
// keys in the order the user gave them, as if the window had waited.
class TKeySequencePlayer : public QObject
{
    Q_OBJECT
public:
    explicit TKeySequencePlayer(QObject *parent = nullptr);

    // The length of one pause unit; 1100 ms normally, shorter in tests.
    void setPauseUnitMs(int ms);
    int pauseUnitMs() const { return m_pauseUnitMs; }

    // Runs the sequence as far as the first pause at once, the rest later.
    void play(const QByteArray &keys);
    // Typed bytes: out at once when idle, else behind the running sequence.
    void type(const QByteArray &bytes);
    // Drops whatever has not gone out yet (the port closed).
    void cancel();

    bool isBusy() const { return !m_pending.isEmpty() || m_timer.isActive(); }

signals:
    void bytesOut(const QByteArray &bytes);
    void levelRequested(int level);
    // The last queued step has run.
    void finished();

private:
    void run();

    QList<TKeyStep> m_pending;
    QTimer m_timer;
    int m_pauseUnitMs = TCommTerminalButtons::PauseUnitMs;
    bool m_running = false;
};
