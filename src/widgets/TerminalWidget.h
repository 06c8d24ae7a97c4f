#pragma once

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QString>

#include <memory>

#include "TerminalKeyMap.h"

class QFile;
class QPainter;
class TTerminalScreen;
struct TTerminalCell;

// A VT100 terminal display for the controllers' text menus.
//
// The widget owns no port. Received bytes come in through feed(); they are
// 8-bit Windows-1252 text with VT100 control sequences. Whatever the terminal
// sends (typed keys, the answer-back, replies to the remote side's device
// queries such as ESC [ c or ESC [ 6 n) leaves through sendBytes().
//
// An inactive terminal still shows what it is fed but sends nothing at all:
// no keys, no answer-back, no device replies.
//
// Keyboard (while active): see TTerminalKeyMap for the translation. Tab goes
// to the remote side instead of moving the focus. Keys without Ctrl, Alt or
// Meta are taken before window shortcuts; combinations with those reach the
// terminal only when no shortcut claims them. Shift+PgUp/PgDn browse the
// scroll-back (also while inactive) unless mapped otherwise.
//
// Rows and columns are counted from 0 in every call and signal.
class TTerminalWidget : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit TTerminalWidget(QWidget *parent = nullptr);
    TTerminalWidget(int rows, int columns, QWidget *parent = nullptr);
    ~TTerminalWidget() override;

    int rows() const;
    int columns() const;
    // The grid keeps its size whatever the window's size; sizes are clamped to
    // 1..1000 rows and 2..1000 columns (a double-width character needs two).
    void setTerminalSize(int rows, int columns);

    // Text of a screen row as the emulator holds it: one character per cell,
    // blanks for empty cells, trailing blanks NOT trimmed (a search for a word
    // followed by a blank also finds it at the end of a row), so it is
    // columns() long unless the row holds double-width characters. Empty for a
    // row outside the screen. The scroll-back is reached through scrollbackText().
    QString rowText(int row) const;
    int cursorRow() const;
    int cursorColumn() const;

    // Lines kept after they scroll off the top; 0 (the default) switches the
    // scroll-back off and discards what it held.
    void setScrollbackLines(int lines);
    int scrollbackLines() const;
    int scrollbackCount() const;
    // Index 0 is the oldest line kept; same form as rowText().
    QString scrollbackText(int index) const;

    // The cursor is drawn only when this is on (default) and the remote side
    // has not hidden it.
    void setCursorShown(bool shown);
    bool isCursorShown() const { return m_cursorShown; }

    // Default text and background colours (black on white unless set).
    void setColors(const QColor &foreground, const QColor &background);
    QColor foregroundColor() const { return m_foreground; }
    QColor backgroundColor() const { return m_background; }

    // Received bytes 0x80..0xFF are shown as Windows-1252 characters (default),
    // or dropped when off. The capture file gets them either way.
    void setHighCharactersShown(bool shown);
    bool highCharactersShown() const { return m_highCharactersShown; }

    void setActive(bool active);
    bool isActive() const { return m_active; }

    // Sent (as Windows-1252) whenever ENQ (0x05) is received. Empty, the
    // default, sends nothing. Leave it empty on a line that also carries the
    // framed controller protocol: its requests start with ENQ too.
    void setAnswerBack(const QString &text);
    QString answerBack() const { return m_answerBack; }

    // Received raw bytes are appended to the file until stopCapture(). A write
    // failure stops the capture and emits captureFailed().
    bool startCapture(const QString &fileName);
    void stopCapture();
    bool isCapturing() const;
    QString captureFileName() const;
    QString captureErrorString() const { return m_captureError; }

    // Bytes for one key with exactly these modifiers (Qt::KeypadModifier
    // included, so the keypad '*' is Qt::Key_Asterisk with KeypadModifier).
    // Empty bytes make the key send nothing.
    void setKeyMapping(int qtKey, Qt::KeyboardModifiers modifiers, const QByteArray &bytes);
    void removeKeyMapping(int qtKey, Qt::KeyboardModifiers modifiers);
    void clearKeyMappings();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void feed(const QByteArray &bytes);
    // Clears the screen, resets the character attributes and the scroll region
    // and puts the cursor home. The scroll-back stays.
    void clear();
    // Shows local text at the cursor as if it had been received. "\n" starts a
    // new line; other control characters are left out.
    void writeText(const QString &text);

signals:
    void sendBytes(const QByteArray &bytes);
    void cursorMoved(int row, int column);
    void captureFailed(const QString &message);
    void bell();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;

private:
    void setUp();
    void updateMetrics();
    void updateScrollBar();
    void scrollToBottom();
    void send(const QByteArray &bytes);
    void onScrollbackChanged(int added, int dropped);
    void drawCell(QPainter &painter, int x, int y, const TTerminalCell &cell, bool cursorHere,
                  const QColor &defaultForeground, const QColor &defaultBackground);

    TTerminalScreen *m_screen = nullptr;
    TTerminalKeyMap m_keyMap;
    std::unique_ptr<QFile> m_capture;
    QString m_captureError;
    QString m_answerBack;
    QColor m_foreground = Qt::black;
    QColor m_background = Qt::white;
    bool m_active = true;
    bool m_cursorShown = true;
    bool m_highCharactersShown = true;
    QFont m_boldFont;
    int m_cellWidth = 8;
    int m_cellHeight = 16;
    int m_ascent = 12;
};
