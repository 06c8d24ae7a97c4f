/*
 * Queues key steps and runs them in order, emitting bytesOut and levelRequested until a pause
 * starts the single-shot timer. The timer's timeout calls run() again, which continues with the
 * remaining steps. finished is emitted only when the queue runs empty.
 */
#include "KeySequencePlayer.h"

#include <algorithm>

TKeySequencePlayer::TKeySequencePlayer(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TKeySequencePlayer::run);
}

void TKeySequencePlayer::setPauseUnitMs(int ms)
{
    m_pauseUnitMs = std::max(0, ms);
}

void TKeySequencePlayer::play(const QByteArray &keys)
{
    const QList<TKeyStep> steps = TCommTerminalButtons::steps(keys);
    if (steps.isEmpty())
        return;
    // Appended before running, so keys given while the timer is active wait behind the current
    // sequence; run() then returns at once.
    m_pending.append(steps);
    run();
}

void TKeySequencePlayer::type(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    // isBusy is false only with an empty queue and a stopped timer, so bytes sent directly here
    // cannot overtake queued keys.
    if (!isBusy()) {
        emit bytesOut(bytes);
        return;
    }
    TKeyStep step;
    step.Bytes = bytes;
    m_pending.append(step);
}

void TKeySequencePlayer::cancel()
{
    m_pending.clear();
    m_timer.stop();
}

void TKeySequencePlayer::run()
{
    // A slot of bytesOut or levelRequested may queue more keys; they join the
    // list and are taken by the loop that is already running.
    if (m_running || m_timer.isActive())
        return;
    m_running = true;
    while (!m_pending.isEmpty()) {
        const TKeyStep step = m_pending.takeFirst();
        if (step.Kind == TKeyStep::ksPause) {
            // The queue is left as it is and run() returns; with a pause unit of 0 the remaining
            // steps still wait for the next event-loop pass.
            m_timer.start(step.PauseUnits * m_pauseUnitMs);
            m_running = false;
            return;
        }
        if (step.Kind == TKeyStep::ksLevel)
            emit levelRequested(step.Level);
        else
            emit bytesOut(step.Bytes);
    }
    m_running = false;
    emit finished();
}
