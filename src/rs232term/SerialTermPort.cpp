#include "SerialTermPort.h"

TSerialTermPort::TSerialTermPort(QObject *parent)
    : ITermPort(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &ITermPort::readyRead);
    connect(&m_port, &QSerialPort::bytesWritten, this, &ITermPort::bytesWritten);
    connect(&m_port, &QSerialPort::errorOccurred, this, &TSerialTermPort::onError);
}

TSerialTermPort::~TSerialTermPort()
{
    m_port.close();
}

ITermPort::TOpenResult TSerialTermPort::open(const QString &name, int baud)
{
    if (m_port.isOpen())
        m_port.close();
    m_lastError.clear();
    m_linesUnsupported = false;
    ++m_generation;
    if (name.trimmed().isEmpty())
        return orNoPort;

    m_port.setPortName(name);
    m_port.setBaudRate(baud);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    m_port.setReadBufferSize(InputBufferFull);
    if (!m_port.open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError error = m_port.error();
        m_lastError = m_port.errorString();
        m_port.clearError();
        switch (error) {
        case QSerialPort::DeviceNotFoundError:
            return orUnknown;
        case QSerialPort::PermissionError:
        case QSerialPort::OpenError:
            return orBusy;
        case QSerialPort::UnsupportedOperationError:
            return orConfigError;
        default:
            return orIoError;
        }
    }
    // The controller must not see the terminal as a modem that wants to talk.
    // Pseudo-terminals have no such lines and refuse; that is fine.
    if (!m_port.setDataTerminalReady(false) || !m_port.setRequestToSend(false))
        m_port.clearError();
    return orOpened;
}

void TSerialTermPort::close()
{
    m_port.close();
}

bool TSerialTermPort::isOpen() const
{
    return m_port.isOpen();
}

QString TSerialTermPort::name() const
{
    return m_port.portName();
}

int TSerialTermPort::baudRate() const
{
    return static_cast<int>(m_port.baudRate());
}

qint64 TSerialTermPort::write(const QByteArray &bytes)
{
    if (!m_port.isOpen())
        return -1;
    return m_port.write(bytes);
}

QByteArray TSerialTermPort::readAll()
{
    return m_port.readAll();
}

std::optional<TModemLines> TSerialTermPort::modemLines()
{
    if (!m_port.isOpen() || m_linesUnsupported)
        return std::nullopt;
    const QSerialPort::PinoutSignals pins = m_port.pinoutSignals();
    if (m_port.error() != QSerialPort::NoError) {
        // Asked once per port: a pseudo-terminal will not grow modem lines.
        m_linesUnsupported = m_port.error() == QSerialPort::UnsupportedOperationError;
        m_port.clearError();
        return std::nullopt;
    }
    TModemLines lines;
    lines.Cts = pins.testFlag(QSerialPort::ClearToSendSignal);
    lines.Dcd = pins.testFlag(QSerialPort::DataCarrierDetectSignal);
    lines.Dsr = pins.testFlag(QSerialPort::DataSetReadySignal);
    lines.Ring = pins.testFlag(QSerialPort::RingIndicatorSignal);
    return lines;
}

QString TSerialTermPort::errorString() const
{
    return m_lastError;
}

void TSerialTermPort::onError(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::NoError:
    case QSerialPort::UnsupportedOperationError:
        // Expected from pseudo-terminals (modem lines); handled where asked.
        return;
    case QSerialPort::ReadError:
    case QSerialPort::ResourceError: {
        if (!m_port.isOpen() || m_closing)
            return;
        // The other side is gone; Qt would report the same error again and
        // again while the port stays open. Closed from the event loop, not
        // from inside the port's own notification.
        m_lastError = m_port.errorString();
        m_closing = true;
        QMetaObject::invokeMethod(
            this,
            [this, generation = m_generation] {
                m_closing = false;
                if (!m_port.isOpen() || generation != m_generation)
                    return;
                m_port.close();
                emit lost(m_lastError);
            },
            Qt::QueuedConnection);
        return;
    }
    default:
        // Errors while opening are reported by open(); anything else leaves
        // the port working.
        if (!m_port.isOpen())
            return;
        m_lastError = m_port.errorString();
        m_port.clearError();
        emit lineError(m_lastError);
        return;
    }
}
