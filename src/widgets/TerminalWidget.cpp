/*
 * Shows a TTerminalScreen inside a scroll area and connects it to the outside world. Fed bytes are
 * first written raw to the optional capture file, then turned from Windows-1252 into UTF-8 and
 * passed to the screen. The screen's signals drive repainting, the bell, cursor reports and
 * scroll-back bookkeeping, and its replies leave through send(), which drops everything while the
 * widget is inactive. The vertical scroll bar's value is the index of the view's top line in the
 * scroll-back followed by the live screen, and paintEvent() reads it directly on every repaint.
 * Keys pass through the key map, and the screen supplies the bytes for keys that depend on its
 * modes.
 */
#include "TerminalWidget.h"

#include "TerminalScreen.h"
#include "Windows1252.h"

#include <QFile>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

TTerminalWidget::TTerminalWidget(QWidget *parent)
    : TTerminalWidget(25, 80, parent)
{
}

TTerminalWidget::TTerminalWidget(int rows, int columns, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_screen(new TTerminalScreen(rows, columns, this))
{
    // setUp() needs m_screen to exist already, because it reads rows() and connects to the
    // screen's signals.
    setUp();
}

TTerminalWidget::~TTerminalWidget()
{
    stopCapture();
}

void TTerminalWidget::setUp()
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // paintEvent() fills the whole dirty rectangle with the background before drawing, so Qt does
    // not need to erase it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, true);
    viewport()->setCursor(Qt::IBeamCursor);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Metrics come first so the cell size is known; the scroll bar starts with the range
    // 0..scrollbackCount(), which is 0 for a new screen.
    updateMetrics();
    updateScrollBar();

    connect(m_screen, &TTerminalScreen::cursorMoved, this, &TTerminalWidget::cursorMoved);
    connect(m_screen, &TTerminalScreen::bellRung, this, &TTerminalWidget::bell);
    connect(m_screen, &TTerminalScreen::contentsChanged, viewport(), qOverload<>(&QWidget::update));
    connect(m_screen, &TTerminalScreen::scrollbackChanged, this, &TTerminalWidget::onScrollbackChanged);
    // Device replies go through send() like typed keys, so an inactive terminal never answers
    // queries.
    connect(m_screen, &TTerminalScreen::replyBytes, this, &TTerminalWidget::send);
    // ENQ is answered only when an answer-back text is set, and that text is encoded as
    // Windows-1252 like typed input.
    connect(m_screen, &TTerminalScreen::enquiryReceived, this, [this] {
        if (!m_answerBack.isEmpty())
            send(TWindows1252::fromUnicode(m_answerBack));
    });
}

int TTerminalWidget::rows() const
{
    return m_screen->rows();
}

int TTerminalWidget::columns() const
{
    return m_screen->columns();
}

void TTerminalWidget::setTerminalSize(int rows, int columns)
{
    m_screen->resize(rows, columns);
    updateScrollBar();
    updateGeometry();
    viewport()->update();
}

QString TTerminalWidget::rowText(int row) const
{
    return m_screen->rowText(row);
}

int TTerminalWidget::cursorRow() const
{
    return m_screen->cursorRow();
}

int TTerminalWidget::cursorColumn() const
{
    return m_screen->cursorColumn();
}

void TTerminalWidget::setScrollbackLines(int lines)
{
    m_screen->setScrollbackLimit(lines);
    // The limit is read back from the screen rather than taken from the argument, so the scroll
    // bar policy follows the value the screen actually keeps.
    setVerticalScrollBarPolicy(m_screen->scrollbackLimit() > 0 ? Qt::ScrollBarAsNeeded
                                                               : Qt::ScrollBarAlwaysOff);
    updateScrollBar();
    updateGeometry();
    viewport()->update();
}

int TTerminalWidget::scrollbackLines() const
{
    return m_screen->scrollbackLimit();
}

int TTerminalWidget::scrollbackCount() const
{
    return m_screen->scrollbackCount();
}

QString TTerminalWidget::scrollbackText(int index) const
{
    return m_screen->scrollbackText(index);
}

void TTerminalWidget::setCursorShown(bool shown)
{
    m_cursorShown = shown;
    viewport()->update();
}

void TTerminalWidget::setColors(const QColor &foreground, const QColor &background)
{
    m_foreground = foreground;
    m_background = background;
    viewport()->update();
}

void TTerminalWidget::setHighCharactersShown(bool shown)
{
    // Only bytes fed after this call are affected; characters already on the screen stay as they
    // are.
    m_highCharactersShown = shown;
}

void TTerminalWidget::setActive(bool active)
{
    m_active = active;
}

void TTerminalWidget::setAnswerBack(const QString &text)
{
    m_answerBack = text;
}

bool TTerminalWidget::startCapture(const QString &fileName)
{
    stopCapture();
    // The new file is opened into a local first, so a failed open leaves no capture running and
    // keeps the error text for captureErrorString().
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append)) {
        m_captureError = file->errorString();
        return false;
    }
    m_captureError.clear();
    m_capture = std::move(file);
    return true;
}

void TTerminalWidget::stopCapture()
{
    if (!m_capture)
        return;
    m_capture->close();
    m_capture.reset();
}

bool TTerminalWidget::isCapturing() const
{
    return m_capture != nullptr;
}

QString TTerminalWidget::captureFileName() const
{
    return m_capture ? m_capture->fileName() : QString();
}

void TTerminalWidget::setKeyMapping(int qtKey, Qt::KeyboardModifiers modifiers, const QByteArray &bytes)
{
    m_keyMap.setMapping(qtKey, modifiers, bytes);
}

void TTerminalWidget::removeKeyMapping(int qtKey, Qt::KeyboardModifiers modifiers)
{
    m_keyMap.removeMapping(qtKey, modifiers);
}

void TTerminalWidget::clearKeyMappings()
{
    m_keyMap.clearMappings();
}

void TTerminalWidget::feed(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    // The capture gets the raw bytes before conversion, so high characters are logged even when
    // they are not shown.
    if (m_capture) {
        // Flushed at once: the capture is most wanted when something goes wrong.
        if (m_capture->write(bytes) != bytes.size() || !m_capture->flush()) {
            m_captureError = m_capture->errorString();
            stopCapture();
            emit captureFailed(m_captureError);
        }
    }
    // With the flag off, the conversion drops 0x80..0xFF instead of mapping them.
    m_screen->write(TWindows1252::toUtf8(bytes, m_highCharactersShown));
}

void TTerminalWidget::clear()
{
    // SGR reset, full-screen scroll region (which also homes), erase, home.
    m_screen->write(QByteArrayLiteral("\x1b[m\x1b[r\x1b[2J\x1b[H"));
    // The view jumps back to the live screen so the cleared screen is visible.
    scrollToBottom();
}

void TTerminalWidget::writeText(const QString &text)
{
    QString shown;
    shown.reserve(text.size() + 8);
    QChar previous;
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        // A bare "\n" becomes "\r\n" so the next line starts at column 0, and "\r\n" is kept
        // unchanged; for example "a\nb" is written as "a\r\nb".
        if (u == u'\n') {
            if (previous != u'\r')
                shown.append(u'\r');
            shown.append(ch);
        } else if (u == u'\r' || u == u'\t' || u == u'\b' || (u >= 0x20 && u != 0x7F && (u < 0x80 || u >= 0xA0))) {
            shown.append(ch);
        }
        // previous is updated for dropped characters too, so in "\r\x01\n" a second CR is added
        // before the LF.
        previous = ch;
    }
    // Local text goes straight to the screen as UTF-8, without the Windows-1252 conversion and
    // without reaching the capture file.
    m_screen->write(shown.toUtf8());
}

void TTerminalWidget::send(const QByteArray &bytes)
{
    if (!m_active || bytes.isEmpty())
        return;
    emit sendBytes(bytes);
}

void TTerminalWidget::updateMetrics()
{
    const QFontMetricsF fm(font());
    // The width is rounded up and kept at least 1 because paintEvent() divides by the cell size;
    // an advance of 7.2 pixels gives cells 8 pixels wide.
    m_cellWidth = std::max(1, static_cast<int>(std::ceil(fm.horizontalAdvance(QLatin1Char('M')))));
    m_cellHeight = std::max(1, static_cast<int>(std::ceil(fm.height())));
    m_ascent = static_cast<int>(std::ceil(fm.ascent()));
    m_boldFont = font();
    m_boldFont.setBold(true);
    // One scroll step moves the view by one line.
    verticalScrollBar()->setSingleStep(1);
}

void TTerminalWidget::updateScrollBar()
{
    QScrollBar *bar = verticalScrollBar();
    // A view that was at the bottom stays there when the range changes, so it keeps following new
    // output.
    const bool atBottom = bar->value() == bar->maximum();
    bar->setPageStep(rows());
    bar->setRange(0, m_screen->scrollbackCount());
    if (atBottom)
        bar->setValue(bar->maximum());
}

void TTerminalWidget::scrollToBottom()
{
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}

void TTerminalWidget::onScrollbackChanged(int added, int dropped)
{
    Q_UNUSED(added);
    QScrollBar *bar = verticalScrollBar();
    const bool atBottom = bar->value() == bar->maximum();
    // Keep the lines the user is reading in view while older ones fall out.
    const int value = std::max(0, bar->value() - dropped);
    bar->setRange(0, m_screen->scrollbackCount());
    bar->setValue(atBottom ? bar->maximum() : value);
    viewport()->update();
}

QSize TTerminalWidget::sizeHint() const
{
    const int frame = 2 * frameWidth();
    int width = columns() * m_cellWidth + frame;
    // Room for the scroll bar is added only when it can appear, which means a scroll-back limit
    // above 0.
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width += verticalScrollBar()->sizeHint().width();
    return QSize(width, rows() * m_cellHeight + frame);
}

QSize TTerminalWidget::minimumSizeHint() const
{
    const int frame = 2 * frameWidth();
    return QSize(10 * m_cellWidth + frame, 2 * m_cellHeight + frame);
}

bool TTerminalWidget::event(QEvent *event)
{
    // Window shortcuts must not steal the keys typed into the controller's menu.
    // Combinations with Ctrl, Alt or Meta are left to the shortcuts first.
    if (event->type() == QEvent::ShortcutOverride && m_active) {
        auto *key = static_cast<QKeyEvent *>(event);
        const auto mods = key->modifiers();
        if (!(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            && m_keyMap.translate(key->key(), mods, key->text()).handled) {
            // Accepting ShortcutOverride makes Qt deliver the key as a KeyPress instead of
            // triggering a shortcut, but only for keys the map would handle.
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TTerminalWidget::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const auto mods = event->modifiers();

    // Shift+PgUp/PgDn browse the scroll-back unless the key has a mapping of its own.
    if ((mods & Qt::ShiftModifier) && (key == Qt::Key_PageUp || key == Qt::Key_PageDown)
        && m_screen->scrollbackLimit() > 0 && !m_keyMap.hasMapping(key, mods)) {
        verticalScrollBar()->triggerAction(key == Qt::Key_PageUp ? QAbstractSlider::SliderPageStepSub
                                                                 : QAbstractSlider::SliderPageStepAdd);
        event->accept();
        return;
    }

    if (!m_active) {
        event->ignore();
        return;
    }

    const TTerminalKeyMap::TAction action = m_keyMap.translate(key, mods, event->text());
    if (!action.handled) {
        event->ignore();
        return;
    }
    event->accept();
    // Keys whose bytes depend on the emulator's current modes are answered by the screen; all
    // other keys use the mapped bytes.
    const QByteArray bytes = action.vtKey != TTerminalKeyMap::vkNone ? m_screen->keyBytes(action.vtKey)
                                                                    : action.bytes;
    // A key mapped to empty bytes is still accepted, so it sends nothing and does not reach the
    // parent either.
    if (bytes.isEmpty())
        return;
    // Typing brings the view back to the live screen.
    scrollToBottom();
    send(bytes);
}

void TTerminalWidget::inputMethodEvent(QInputMethodEvent *event)
{
    const QByteArray bytes = TWindows1252::fromUnicode(event->commitString());
    // The event is accepted even when inactive or empty, so composed text never goes anywhere
    // else.
    event->accept();
    if (m_active && !bytes.isEmpty()) {
        scrollToBottom();
        send(bytes);
    }
}

bool TTerminalWidget::focusNextPrevChild(bool next)
{
    // Tab belongs to the remote side while the terminal takes input.
    if (m_active)
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void TTerminalWidget::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TTerminalWidget::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void TTerminalWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        // A new font changes the cell size, so the metrics, the size hints and the whole picture
        // are recomputed.
        updateMetrics();
        updateGeometry();
        viewport()->update();
    }
    QAbstractScrollArea::changeEvent(event);
}

void TTerminalWidget::scrollContentsBy(int, int)
{
    // No pixels are scrolled, because paintEvent() rebuilds the view from the scroll bar value; a
    // repaint is enough.
    viewport()->update();
}

void TTerminalWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.setFont(font());
    // Whole-screen reverse swaps only the default colours; cells with explicit colours keep them.
    const bool reversed = m_screen->screenReversed();
    const QColor defaultForeground = reversed ? m_background : m_foreground;
    const QColor defaultBackground = reversed ? m_foreground : m_background;
    painter.fillRect(event->rect(), defaultBackground);

    const int history = m_screen->scrollbackCount();
    const int top = std::clamp(verticalScrollBar()->value(), 0, history);
    const bool cursorDrawn = m_cursorShown && m_screen->cursorVisible();
    // Only rows touching the dirty rectangle are drawn; with 16-pixel cells, a rectangle spanning
    // y 40..70 draws rows 2..4.
    const int firstRow = std::max(0, event->rect().top() / m_cellHeight);
    const int lastRow = std::min(rows() - 1, event->rect().bottom() / m_cellHeight);

    for (int viewRow = firstRow; viewRow <= lastRow; ++viewRow) {
        const int line = top + viewRow;
        const int y = viewRow * m_cellHeight;
        if (line < history) {
            const QVector<TTerminalCell> &cells = m_screen->scrollbackLine(line);
            // A scroll-back line can be longer or shorter than the current width after a resize,
            // so only the cells that fit are drawn.
            const int count = std::min<int>(cells.size(), columns());
            for (int col = 0; col < count; ++col)
                drawCell(painter, col * m_cellWidth, y, cells[col], false, defaultForeground, defaultBackground);
            continue;
        }
        const int screenRow = line - history;
        for (int col = 0; col < columns(); ++col) {
            const bool cursorHere = cursorDrawn && screenRow == m_screen->cursorRow()
                                    && col == m_screen->cursorColumn();
            drawCell(painter, col * m_cellWidth, y, m_screen->cell(screenRow, col), cursorHere,
                     defaultForeground, defaultBackground);
        }
    }
}

void TTerminalWidget::drawCell(QPainter &painter, int x, int y, const TTerminalCell &cell, bool cursorHere,
                               const QColor &defaultForeground, const QColor &defaultBackground)
{
    // The left half has already painted across both cells, so a right half is drawn only when the
    // cursor sits on it.
    if (cell.wideTail && !cursorHere)
        return;
    QColor fg = cell.defaultForeground ? defaultForeground : QColor(cell.foreground);
    QColor bg = cell.defaultBackground ? defaultBackground : QColor(cell.background);
    if (cell.reverse)
        std::swap(fg, bg);
    // A block cursor while focused; an outline shows where typing would go otherwise.
    const bool blockCursor = cursorHere && hasFocus();
    // This swap comes after the reverse swap, so a reversed cell under the block cursor shows its
    // normal colours.
    if (blockCursor)
        std::swap(fg, bg);

    const int width = cell.wide ? 2 * m_cellWidth : m_cellWidth;
    const QRect rect(x, y, width, m_cellHeight);
    // The default background is already filled by paintEvent(), so only other colours are painted.
    if (bg != defaultBackground)
        painter.fillRect(rect, bg);

    // Spaces, never-written cells (0) and control codes draw no glyph.
    if (cell.ch > 0x20) {
        // The painter's font carries over from cell to cell, so it is changed only when the
        // boldness differs.
        if (painter.font().bold() != cell.bold)
            painter.setFont(cell.bold ? m_boldFont : font());
        painter.setPen(fg);
        painter.drawText(QPoint(x, y + m_ascent), QString::fromUcs4(&cell.ch, 1));
    }
    if (cell.underline) {
        painter.setPen(fg);
        // The underline sits one pixel below the baseline but never below the cell's last pixel
        // row.
        const int underlineY = std::min(y + m_ascent + 1, y + m_cellHeight - 1);
        painter.drawLine(x, underlineY, x + width - 1, underlineY);
    }
    if (cursorHere && !blockCursor) {
        painter.setPen(fg);
        // The rectangle is shrunk by one pixel so the outline stays inside the cell.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}
