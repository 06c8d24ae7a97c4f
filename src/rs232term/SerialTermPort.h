#pragma once

#include "TermPort.h"

#include <QSerialPort>

// The terminal's port on QSerialPort: real serial ports and pseudo-terminals.
class TSerialTermPort : public ITermPort
{
    Q_OBJECT
public:
    // Settings for a port left alone by flow control: the input buffer gets
    // this size, and reading stops while it is full.
    static constexpr qint64 InputBufferFull = 3072;

    explicit TSerialTermPort(QObject *parent = nullptr);
    ~TSerialTermPort() override;

    TOpenResult open(const QString &name, int baud) override;
    void close() override;
    bool isOpen() const override;
    QString name() const override;
    int baudRate() const override;
    qint64 write(const QByteArray &bytes) override;
    QByteArray readAll() override;
    std::optional<TModemLines> modemLines() override;
    QString errorString() const override;

private:
    void onError(QSerialPort::SerialPortError error);

    QSerialPort m_port;
    QString m_lastError;
    bool m_linesUnsupported = false;
    bool m_closing = false;
    int m_generation = 0; // counts opens, so a late close hits only its own
};
