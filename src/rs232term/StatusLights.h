#pragma once

#include <QColor>
#include <QList>
#include <QTimer>
#include <QWidget>

class ITermPort;

// One round light of the status bar.
class TStatusLight : public QWidget
{
    Q_OBJECT
public:
    TStatusLight(const QString &hint, const QColor &litColor, QWidget *parent = nullptr);

    void setLit(bool lit);
    bool isLit() const { return m_lit; }

    QSize sizeHint() const override { return QSize(13, 13); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_litColor;
    bool m_lit = false;
};

// The eight status lights of the port: BREAK, CTS, DCD, DSR, ERROR, RING, RX
// and TX, at the right end of the status bar.
//
// CTS, DCD, DSR and RING follow the port's modem lines, which are read every
// tick while the lights run; a port without modem lines leaves them off. RX
// and TX flash on traffic and ERROR on a line error; each stays lit for a
// few ticks so a single byte is seen. A received break cannot be told from
// the port, so BREAK stays off.
class TStatusLights : public QWidget
{
    Q_OBJECT
public:
    enum TLight { slBreak, slCts, slDcd, slDsr, slError, slRing, slRx, slTx, slCount };

    static constexpr int TickMs = 100;
    static constexpr int TrafficTicks = 2;
    static constexpr int ErrorTicks = 10;

    explicit TStatusLights(ITermPort *port, QWidget *parent = nullptr);

    void start();
    // All lights off.
    void stop();
    bool isRunning() const { return m_running; }

    void noteReceived();
    void noteSent();
    void noteError();

    TStatusLight *light(TLight which) const { return m_lights[which]; }
    bool isLit(TLight which) const { return m_lights[which]->isLit(); }

public slots:
    // One tick: read the modem lines and let the flashes fade.
    void tick();

private:
    void flash(TLight which, int ticks);

    ITermPort *m_port;
    QList<TStatusLight *> m_lights;
    int m_hold[slCount] = {};
    QTimer m_timer;
    bool m_running = false;
};
