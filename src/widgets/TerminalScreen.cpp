#include "TerminalScreen.h"

#include <vterm.h>

#include <algorithm>
#include <utility>

static constexpr int kMaxDimension = 1000;
// libvterm 0.1.4 crashes on a double-width character in a single column.
static constexpr int kMinColumns = 2;
static constexpr int kMaxScrollback = 1000000;

// libvterm marks the right half of a double-width character with this value.
static constexpr uint32_t kWideTail = static_cast<uint32_t>(-1);

class TTerminalScreenGlue
{
public:
    static TTerminalScreen *self(void *user) { return static_cast<TTerminalScreen *>(user); }

    static int damage(VTermRect, void *user)
    {
        self(user)->m_damaged = true;
        return 1;
    }

    static int moveCursor(VTermPos pos, VTermPos, int, void *user)
    {
        TTerminalScreen *s = self(user);
        if (!s->m_fittingMargins)
            s->setCursor(pos.row, pos.col);
        return 1;
    }

    static int termProp(VTermProp prop, VTermValue *value, void *user)
    {
        TTerminalScreen *s = self(user);
        switch (prop) {
        case VTERM_PROP_CURSORVISIBLE:
            s->m_cursorVisible = value->boolean != 0;
            break;
        case VTERM_PROP_REVERSE:
            s->m_screenReversed = value->boolean != 0;
            break;
        default:
            return 0;
        }
        s->m_damaged = true;
        return 1;
    }

    static int bell(void *user)
    {
        emit self(user)->bellRung();
        return 1;
    }

    static int pushLine(int columns, const VTermScreenCell *cells, void *user)
    {
        TTerminalScreen *s = self(user);
        if (s->m_scrollbackLimit <= 0)
            return 0;
        QVector<TTerminalCell> line;
        line.reserve(columns);
        for (int c = 0; c < columns; ++c)
            line.append(convert(s, cells[c]));
        s->m_scrollback.push_back(std::move(line));
        ++s->m_linesAdded;
        s->trimScrollback();
        return 1;
    }

    static int control(unsigned char code, void *user)
    {
        // ENQ is the only control the emulator leaves to us.
        if (code != 0x05)
            return 0;
        emit self(user)->enquiryReceived();
        return 1;
    }

    static void output(const char *bytes, size_t length, void *user)
    {
        TTerminalScreen *s = self(user);
        const QByteArray data(bytes, static_cast<qsizetype>(length));
        if (s->m_keyCapture)
            s->m_keyCapture->append(data);
        else
            emit s->replyBytes(data);
    }

    static TTerminalCell convert(const TTerminalScreen *s, const VTermScreenCell &source)
    {
        TTerminalCell cell;
        if (source.chars[0] == kWideTail)
            cell.wideTail = true;
        else
            cell.ch = source.chars[0];
        cell.wide = source.width > 1;
        cell.bold = source.attrs.bold;
        cell.underline = source.attrs.underline != VTERM_UNDERLINE_OFF;
        cell.reverse = source.attrs.reverse;
        cell.defaultForeground = VTERM_COLOR_IS_DEFAULT_FG(&source.fg);
        cell.defaultBackground = VTERM_COLOR_IS_DEFAULT_BG(&source.bg);
        if (!cell.defaultForeground) {
            VTermColor c = source.fg;
            vterm_screen_convert_color_to_rgb(s->m_screen, &c);
            cell.foreground = qRgb(c.rgb.red, c.rgb.green, c.rgb.blue);
        }
        if (!cell.defaultBackground) {
            VTermColor c = source.bg;
            vterm_screen_convert_color_to_rgb(s->m_screen, &c);
            cell.background = qRgb(c.rgb.red, c.rgb.green, c.rgb.blue);
        }
        return cell;
    }

    static VTermKey vtermKey(TTerminalKeyMap::TVtKey key)
    {
        using K = TTerminalKeyMap;
        switch (key) {
        case K::vkUp: return VTERM_KEY_UP;
        case K::vkDown: return VTERM_KEY_DOWN;
        case K::vkLeft: return VTERM_KEY_LEFT;
        case K::vkRight: return VTERM_KEY_RIGHT;
        case K::vkHome: return VTERM_KEY_HOME;
        case K::vkEnd: return VTERM_KEY_END;
        case K::vkPageUp: return VTERM_KEY_PAGEUP;
        case K::vkPageDown: return VTERM_KEY_PAGEDOWN;
        case K::vkInsert: return VTERM_KEY_INS;
        case K::vkEnter: return VTERM_KEY_ENTER;
        case K::vkPF1: return static_cast<VTermKey>(VTERM_KEY_FUNCTION(1));
        case K::vkPF2: return static_cast<VTermKey>(VTERM_KEY_FUNCTION(2));
        case K::vkPF3: return static_cast<VTermKey>(VTERM_KEY_FUNCTION(3));
        case K::vkPF4: return static_cast<VTermKey>(VTERM_KEY_FUNCTION(4));
        case K::vkKeypadMultiply: return VTERM_KEY_KP_MULT;
        case K::vkKeypadPlus: return VTERM_KEY_KP_PLUS;
        case K::vkKeypadComma: return VTERM_KEY_KP_COMMA;
        case K::vkKeypadMinus: return VTERM_KEY_KP_MINUS;
        case K::vkKeypadPeriod: return VTERM_KEY_KP_PERIOD;
        case K::vkKeypadDivide: return VTERM_KEY_KP_DIVIDE;
        case K::vkKeypadEnter: return VTERM_KEY_KP_ENTER;
        default:
            if (key >= K::vkKeypad0 && key <= K::vkKeypad9)
                return static_cast<VTermKey>(VTERM_KEY_KP_0 + (key - K::vkKeypad0));
            return VTERM_KEY_NONE;
        }
    }
};

TTerminalScreen::TTerminalScreen(int rows, int columns, QObject *parent)
    : QObject(parent)
    , m_rows(std::clamp(rows, 1, kMaxDimension))
    , m_columns(std::clamp(columns, kMinColumns, kMaxDimension))
{
    setUpEmulator();
}

TTerminalScreen::~TTerminalScreen()
{
    vterm_free(m_vt);
}

void TTerminalScreen::setUpEmulator()
{
    m_vt = vterm_new(m_rows, m_columns);
    vterm_set_utf8(m_vt, 1);
    vterm_output_set_callback(m_vt, &TTerminalScreenGlue::output, this);

    m_screen = vterm_obtain_screen(m_vt);
    static const VTermScreenCallbacks screenCallbacks = {
        &TTerminalScreenGlue::damage,
        nullptr, // moverect: plain damage is enough for a cell grid this small
        &TTerminalScreenGlue::moveCursor,
        &TTerminalScreenGlue::termProp,
        &TTerminalScreenGlue::bell,
        nullptr, // resize
        &TTerminalScreenGlue::pushLine,
        nullptr, // popline: lines never come back out of the scroll-back
    };
    vterm_screen_set_callbacks(m_screen, &screenCallbacks, this);

    static const VTermParserCallbacks fallbacks = {
        nullptr, &TTerminalScreenGlue::control, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    vterm_screen_set_unrecognised_fallbacks(m_screen, &fallbacks, this);

    vterm_screen_set_damage_merge(m_screen, VTERM_DAMAGE_SCROLL);
    vterm_screen_reset(m_screen, 1);
}

void TTerminalScreen::resize(int rows, int columns)
{
    rows = std::clamp(rows, 1, kMaxDimension);
    columns = std::clamp(columns, kMinColumns, kMaxDimension);
    if (rows == m_rows && columns == m_columns)
        return;
    if (m_writing) {
        // Asked from inside a write (a slot on one of our signals): the emulator
        // cannot change size in the middle of its input.
        QMetaObject::invokeMethod(this, [this, rows, columns] { resize(rows, columns); },
                                  Qt::QueuedConnection);
        return;
    }
    m_writing = true;
    fitMargins();
    m_rows = rows;
    m_columns = columns;
    vterm_set_size(m_vt, rows, columns);
    keepEmulatorCursorOnScreen();
    vterm_screen_flush_damage(m_screen);
    m_writing = false;

    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(m_vt), &pos);
    setCursor(pos.row, pos.col);
    if (m_linesAdded || m_linesDropped) {
        const int added = std::exchange(m_linesAdded, 0);
        const int dropped = std::exchange(m_linesDropped, 0);
        emit scrollbackChanged(added, dropped);
    }
    m_damaged = false;
    emit contentsChanged();
    if (!m_pending.isEmpty())
        write(QByteArray());
}

void TTerminalScreen::fitMargins()
{
    // libvterm 0.1.4 keeps the scroll region and the left and right margins
    // across a resize even when the new screen ends inside them; then it
    // moves a negative number of bytes, or repeats a character for ever. The
    // margins go back to the whole screen, as after a reset (the left and
    // right ones by leaving their mode). Resetting the region also homes the
    // cursor, so it is put back where it was.
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(m_vt), &pos);
    // The cursor only leaves and comes back: nobody is told.
    m_fittingMargins = true;
    writeToEmulator(QByteArrayLiteral("\x1b[r\x1b[?69l"));
    placeEmulatorCursor(pos.row, pos.col);
    m_fittingMargins = false;
}

void TTerminalScreen::keepEmulatorCursorOnScreen()
{
    // After a resize libvterm 0.1.4 can leave its cursor above the screen, and
    // a restored cursor (ESC 8) can lie where a larger screen ended; writing
    // there overruns its buffers.
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(m_vt), &pos);
    if (pos.row < 0 || pos.row >= m_rows || pos.col < 0 || pos.col >= m_columns)
        placeEmulatorCursor(std::clamp(pos.row, 0, m_rows - 1), std::clamp(pos.col, 0, m_columns - 1));
}

void TTerminalScreen::placeEmulatorCursor(int row, int column)
{
    writeToEmulator(QByteArrayLiteral("\x1b[") + QByteArray::number(row + 1) + ';' + QByteArray::number(column + 1)
                    + 'H');
}

void TTerminalScreen::writeToEmulator(const QByteArray &bytes)
{
    vterm_input_write(m_vt, bytes.constData(), static_cast<size_t>(bytes.size()));
}

void TTerminalScreen::setCursor(int row, int column)
{
    // The emulator's own position can lie outside the screen for a moment
    // after a resize; nothing outside it may ever be drawn or reported.
    row = std::clamp(row, 0, m_rows - 1);
    column = std::clamp(column, 0, m_columns - 1);
    if (row == m_cursorRow && column == m_cursorColumn)
        return;
    m_cursorRow = row;
    m_cursorColumn = column;
    m_damaged = true;
    emit cursorMoved(row, column);
}

void TTerminalScreen::write(const QByteArray &utf8)
{
    m_pending.append(utf8);
    // A slot reached from inside the emulator may write again; the emulator is
    // not re-entrant, so that input waits for the running write to finish.
    if (m_writing || m_pending.isEmpty())
        return;

    m_writing = true;
    while (!m_pending.isEmpty()) {
        QByteArray chunk;
        chunk.swap(m_pending);
        for (const QByteArray &piece : m_guard.filter(chunk)) {
            writeToEmulator(piece);
            keepEmulatorCursorOnScreen();
        }
    }
    vterm_screen_flush_damage(m_screen);
    m_writing = false;

    if (m_linesAdded || m_linesDropped) {
        const int added = std::exchange(m_linesAdded, 0);
        const int dropped = std::exchange(m_linesDropped, 0);
        emit scrollbackChanged(added, dropped);
    }
    if (m_damaged) {
        m_damaged = false;
        emit contentsChanged();
    }
}

TTerminalCell TTerminalScreen::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return TTerminalCell();
    VTermScreenCell source;
    if (!vterm_screen_get_cell(m_screen, VTermPos{row, column}, &source))
        return TTerminalCell();
    return TTerminalScreenGlue::convert(this, source);
}

QString TTerminalScreen::lineText(const QVector<TTerminalCell> &line)
{
    QString text;
    text.reserve(line.size());
    for (const TTerminalCell &c : line) {
        if (c.wideTail)
            continue;
        if (c.ch == 0)
            text.append(QLatin1Char(' '));
        else
            text.append(QString::fromUcs4(&c.ch, 1));
    }
    return text;
}

QString TTerminalScreen::rowText(int row) const
{
    if (row < 0 || row >= m_rows)
        return QString();
    QVector<TTerminalCell> line;
    line.reserve(m_columns);
    for (int c = 0; c < m_columns; ++c)
        line.append(cell(row, c));
    return lineText(line);
}

void TTerminalScreen::setScrollbackLimit(int lines)
{
    m_scrollbackLimit = std::clamp(lines, 0, kMaxScrollback);
    trimScrollback();
    if (m_linesDropped && !m_writing) {
        const int dropped = std::exchange(m_linesDropped, 0);
        emit scrollbackChanged(0, dropped);
    }
}

void TTerminalScreen::trimScrollback()
{
    while (static_cast<int>(m_scrollback.size()) > m_scrollbackLimit) {
        m_scrollback.pop_front();
        ++m_linesDropped;
    }
}

const QVector<TTerminalCell> &TTerminalScreen::scrollbackLine(int index) const
{
    static const QVector<TTerminalCell> empty;
    if (index < 0 || index >= scrollbackCount())
        return empty;
    return m_scrollback[static_cast<size_t>(index)];
}

QString TTerminalScreen::scrollbackText(int index) const
{
    return lineText(scrollbackLine(index));
}

QByteArray TTerminalScreen::keyBytes(TTerminalKeyMap::TVtKey key)
{
    const VTermKey vk = TTerminalScreenGlue::vtermKey(key);
    if (vk == VTERM_KEY_NONE)
        return QByteArray();
    QByteArray bytes;
    m_keyCapture = &bytes;
    vterm_keyboard_key(m_vt, vk, VTERM_MOD_NONE);
    m_keyCapture = nullptr;
    // The emulator sends LF for the keypad Enter in numeric keypad mode; a VT100
    // sends what Return sends there.
    if (key == TTerminalKeyMap::vkKeypadEnter && bytes == "\n")
        return keyBytes(TTerminalKeyMap::vkEnter);
    return bytes;
}
