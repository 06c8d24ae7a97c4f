#pragma once
// A port that does what the test tells it and records what it is asked.

#include "TermPort.h"

#include <QList>

#include <functional>

class TFakeTermPort : public ITermPort
{
public:
    // Results of the next open() calls, in order; when used up, opens succeed.
    QList<TOpenResult> OpenResults;
    int OpenCalls = 0;
    QString OpenedName;
    int OpenedBaud = 0;
    bool Open = false;
    QByteArray Written;
    QByteArray Incoming;
    std::optional<TModemLines> Lines;
    std::function<void()> OnClose;

    TOpenResult open(const QString &name, int baud) override
    {
        ++OpenCalls;
        const TOpenResult result = OpenResults.isEmpty() ? orOpened : OpenResults.takeFirst();
        if (result == orOpened) {
            Open = true;
            OpenedName = name;
            OpenedBaud = baud;
        }
        return result;
    }
    void close() override
    {
        if (Open && OnClose)
            OnClose();
        Open = false;
    }
    bool isOpen() const override { return Open; }
    QString name() const override { return OpenedName; }
    int baudRate() const override { return OpenedBaud; }
    qint64 write(const QByteArray &bytes) override
    {
        if (!Open)
            return -1;
        Written += bytes;
        return bytes.size();
    }
    QByteArray readAll() override
    {
        QByteArray bytes = Incoming;
        Incoming.clear();
        return bytes;
    }
    std::optional<TModemLines> modemLines() override { return Open ? Lines : std::nullopt; }
    QString errorString() const override { return QString(); }

    // The controller's side: bytes arrive on the line.
    void receive(const QByteArray &bytes)
    {
        Incoming += bytes;
        emit readyRead();
    }
    void loseLine(const QString &reason)
    {
        Open = false;
        emit lost(reason);
    }
};
