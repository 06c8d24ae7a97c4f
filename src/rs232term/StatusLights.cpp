/*
 * Draws the port's eight status lights and drives them from a 100 ms timer. TStatusLight paints
 * one shaded circle and repaints only when its lit state changes. TStatusLights owns the lights,
 * reads the port's modem lines on each tick and counts down the flashes for RX, TX and ERROR.
 * Notes and ticks do nothing until start() has run. stop() clears every countdown and darkens
 * every light.
 */
#include "StatusLights.h"

#include "TermPort.h"

#include <QPainter>

TStatusLight::TStatusLight(const QString &hint, const QColor &litColor, QWidget *parent)
    : QWidget(parent)
    , m_litColor(litColor)
{
    setToolTip(hint);
    // The 13 by 13 size hint is fixed so that the status bar's layout never stretches a light.
    setFixedSize(sizeHint());
}

void TStatusLight::setLit(bool lit)
{
    // The tick sets the modem lights every 100 ms, so an unchanged state must not repaint.
    if (m_lit == lit)
        return;
    m_lit = lit;
    update();
}

void TStatusLight::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 1.5 pixel inset keeps the antialiased one-pixel outline inside the widget.
    const QRectF area = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const QColor fill = m_lit ? m_litColor : QColor(0x5a, 0x5a, 0x5a);
    // The highlight sits 2 pixels up and left of centre, with a radius of 0.7 of the width.
    QRadialGradient gradient(area.center() - QPointF(2, 2), area.width() * 0.7);
    gradient.setColorAt(0, fill.lighter(m_lit ? 170 : 140));
    gradient.setColorAt(1, fill);
    painter.setBrush(gradient);
    painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
    painter.drawEllipse(area);
}

TStatusLights::TStatusLights(ITermPort *port, QWidget *parent)
    : QWidget(parent)
    , m_port(port)
{
    struct TSpec {
        const char *hint;
        QColor color;
    };
    const QColor green(0x20, 0xd0, 0x20);
    const QColor red(0xe0, 0x20, 0x20);
    const QColor yellow(0xf0, 0xd0, 0x10);
    // The order must match the TLight enum, because lights are indexed by n.
    const TSpec specs[slCount] = {
        {"BREAK", red}, {"CTS", green}, {"DCD", green}, {"DSR", green},
        {"ERROR", red}, {"RING", yellow}, {"RX", green}, {"TX", green},
    };
    // 19 pixels apart, measured from the right end of the status bar.
    setFixedSize(180, 17);
    for (int n = 0; n < slCount; ++n) {
        auto *light = new TStatusLight(QString::fromLatin1(specs[n].hint), specs[n].color, this);
        // Light n sits at x = 19 * (n + 1): BREAK at 19 and TX at 152, ending at 165 inside the
        // 180 pixel width. y = 2 centres the 13 pixel light in the 17 pixel height.
        light->move(19 * (n + 1), 2);
        m_lights.append(light);
    }
    m_timer.setInterval(TickMs);
    connect(&m_timer, &QTimer::timeout, this, &TStatusLights::tick);
}

void TStatusLights::start()
{
    m_running = true;
    // The first tick runs at once, so the modem lines show without waiting 100 ms.
    tick();
    m_timer.start();
}

void TStatusLights::stop()
{
    m_running = false;
    m_timer.stop();
    for (int n = 0; n < slCount; ++n) {
        m_hold[n] = 0;
        m_lights[n]->setLit(false);
    }
}

void TStatusLights::noteReceived()
{
    flash(slRx, TrafficTicks);
}

void TStatusLights::noteSent()
{
    flash(slTx, TrafficTicks);
}

void TStatusLights::noteError()
{
    flash(slError, ErrorTicks);
}

void TStatusLights::flash(TLight which, int ticks)
{
    if (!m_running)
        return;
    // A new flash restarts the countdown rather than adding to it.
    m_hold[which] = ticks;
    m_lights[which]->setLit(true);
}

void TStatusLights::tick()
{
    if (!m_running)
        return;
    // With no port, or a port without modem lines, all four modem lights go off.
    const std::optional<TModemLines> lines = m_port ? m_port->modemLines() : std::nullopt;
    const TModemLines state = lines.value_or(TModemLines());
    m_lights[slCts]->setLit(state.Cts);
    m_lights[slDcd]->setLit(state.Dcd);
    m_lights[slDsr]->setLit(state.Dsr);
    m_lights[slRing]->setLit(state.Ring);
    for (TLight which : {slRx, slTx, slError}) {
        // The count drops once per tick. TrafficTicks = 2 keeps RX or TX lit for 100 to 200 ms,
        // and ErrorTicks = 10 keeps ERROR lit for 900 to 1000 ms. A count of 0 is left alone, so
        // it never goes negative.
        if (m_hold[which] > 0 && --m_hold[which] == 0)
            m_lights[which]->setLit(false);
    }
}
