#pragma once

#include <QByteArray>
#include <QObject>
#include <QRgb>
#include <QString>
#include <QVector>

#include <deque>

#include "ControlSequenceGuard.h"
#include "TerminalKeyMap.h"

struct VTerm;
struct VTermScreen;

// One character cell as the display needs it, also kept for lines in the scroll-back.
struct TTerminalCell {
    char32_t ch = 0;          // 0: never written (a blank)
    bool wide = false;        // left half of a double-width character
    bool wideTail = false;    // right half of a double-width character
    bool bold = false;
    bool underline = false;
    bool reverse = false;
    bool defaultForeground = true;
    bool defaultBackground = true;
    QRgb foreground = 0;      // only meaningful when not default
    QRgb background = 0;
};

// The emulator core behind the terminal widget: screen contents, cursor,
// scroll-back and the bytes the emulator itself sends (device replies, keys).
// It owns no port and knows no encoding beyond UTF-8; the widget maps the line's
// 8-bit text before it gets here.
class TTerminalScreen : public QObject
{
    Q_OBJECT
public:
    TTerminalScreen(int rows, int columns, QObject *parent = nullptr);
    ~TTerminalScreen() override;

    int rows() const { return m_rows; }
    int columns() const { return m_columns; }
    void resize(int rows, int columns);

    // UTF-8 input, escape sequences included. Safe to call from a slot connected
    // to one of this object's signals: the input is then queued and processed
    // as soon as the current write returns.
    void write(const QByteArray &utf8);

    TTerminalCell cell(int row, int column) const;
    // One character per cell of a screen row (0-based), blanks for empty cells and
    // trailing blanks kept, so the text is columns() long unless the row holds
    // double-width characters (their right halves are left out).
    QString rowText(int row) const;

    int cursorRow() const { return m_cursorRow; }
    int cursorColumn() const { return m_cursorColumn; }
    // What the remote side last asked for (DECTCEM); the widget adds its own option.
    bool cursorVisible() const { return m_cursorVisible; }
    // Whole-screen reverse video (DECSCNM).
    bool screenReversed() const { return m_screenReversed; }

    void setScrollbackLimit(int lines);
    int scrollbackLimit() const { return m_scrollbackLimit; }
    int scrollbackCount() const { return static_cast<int>(m_scrollback.size()); }
    // Index 0 is the oldest line kept.
    const QVector<TTerminalCell> &scrollbackLine(int index) const;
    QString scrollbackText(int index) const;

    // The bytes the terminal sends for a mode-dependent key in its current modes.
    QByteArray keyBytes(TTerminalKeyMap::TVtKey key);

signals:
    void cursorMoved(int row, int column);
    void contentsChanged();
    // Lines entered the scroll-back (added) and old ones fell out of it (dropped).
    void scrollbackChanged(int added, int dropped);
    void enquiryReceived();
    void replyBytes(const QByteArray &bytes);
    void bellRung();

private:
    // The emulator's C callbacks live in the source file and reach in here.
    friend class TTerminalScreenGlue;

    void setUpEmulator();
    void fitMargins();
    void keepEmulatorCursorOnScreen();
    void placeEmulatorCursor(int row, int column);
    void writeToEmulator(const QByteArray &bytes);
    void setCursor(int row, int column);
    static QString lineText(const QVector<TTerminalCell> &line);
    void trimScrollback();

    VTerm *m_vt = nullptr;
    VTermScreen *m_screen = nullptr;
    int m_rows;
    int m_columns;
    int m_cursorRow = 0;
    int m_cursorColumn = 0;
    bool m_cursorVisible = true;
    bool m_screenReversed = false;

    std::deque<QVector<TTerminalCell>> m_scrollback;
    int m_scrollbackLimit = 0;
    int m_linesAdded = 0;
    int m_linesDropped = 0;

    TControlSequenceGuard m_guard;
    bool m_writing = false;
    bool m_fittingMargins = false;
    bool m_damaged = false;
    QByteArray m_pending;
    QByteArray *m_keyCapture = nullptr;
};
