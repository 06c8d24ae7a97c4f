/*
 * Turns the bytes typed on the line into menu state and screen output. keystrokes() filters
 * ignored keys and holds keys back while a save runs, then key() hands each key to the handler for
 * the current screen. Handlers change m_screen, m_page and the editor position and call redraw(),
 * which builds the matching TSimScreen and emits it through show(). While logged out, keys collect
 * in m_typed and are matched against the access and transfer codes. A save finishes on a timer
 * tagged with m_saveGeneration, so reset() makes a pending save finish as nothing.
 */
#include "SimMenu.h"

#include <QTimer>

// Enough for any sensible test or session; a runaway sender cannot grow it.
static constexpr int KeyHistory = 4096;
// The key whose consecutive presses count towards a logout.
static constexpr char DEL = 0x7F;
static constexpr char CtrlR = 0x12;
// Row of the "Select: " prompt; the cursor is placed just after its eight characters.
static constexpr int PromptRow = 23;
static constexpr int StatusRow = 21;
// Lists split a page's entries into this many groups, chosen with keys '1' to '6'.
static constexpr int Groups = 6;
// The view screen shows at most this many lines, rows 6 to 20.
static constexpr int ViewLines = 15;

static const QString Header = QStringLiteral("QUOR-Vendral   Controller Menu");

const QList<QByteArray> &TSimMenu::accessCodes()
{
  // Built once on first use; the list keeps its address.
  static const QList<QByteArray> codes = {"73925", "2846", "582", "863"};
  return codes;
}

const QList<QByteArray> &TSimMenu::transferCodes()
{
  static const QList<QByteArray> codes = {"222", "333", "666"};
  return codes;
}

TSimMenu::TSimMenu(ISimMenuHost *host, QObject *parent) : QObject(parent), m_host(host) {}

void TSimMenu::reset()
{
  m_screen = msLoggedOut;
  m_page = nullptr;
  m_status.clear();
  m_delRun = 0;
  m_typed.clear();
  m_heldStars = 0;
  m_held.clear();
  ++m_saveGeneration; // a save under way is lost with the restart
  // reset() may run inside key handling (Ctrl-R via the host), so this flag makes the loop in
  // keystrokes() stop after the current key.
  m_dropRest = true;
}

void TSimMenu::keystrokes(const QByteArray &bytes)
{
  // History is kept before the ignore filter, so swallowed keys still show in keys(); with 4100
  // keys stored, the oldest 4 are dropped.
  m_keys.append(bytes);
  if (m_keys.size() > KeyHistory)
    m_keys.remove(0, m_keys.size() - KeyHistory);
  // A reset() that ran before this call must not drop the new keys.
  m_dropRest = false;
  for (char c : bytes) {
    if (m_dropRest)
      break;
    if (m_ignored.contains(c))
      continue;
    if (m_screen == msSaving) {
      m_held.append(c); // the controller is busy writing its EEPROM
      continue;
    }
    key(c);
  }
  // Cleared again so a reset() in this batch does not stop the next batch.
  m_dropRest = false;
}

void TSimMenu::key(char c)
{
  if (c == DEL) {
    deleteKey();
    return;
  }
  // Any key other than DEL ends the run, so only consecutive DELs count.
  m_delRun = 0;
  switch (m_screen) {
  case msLoggedOut: loggedOutKey(c); break;
  case msMain: mainKey(c); break;
  // Only 'S' confirms; any other key returns to the main menu and clears the question.
  case msSaveConfirm:
    if (c == 'S') {
      startSave();
    } else {
      m_screen = msMain;
      m_status.clear();
      redraw();
    }
    break;
  // Keys arriving during a save are held by keystrokes(), so none reach here.
  case msSaving: break;
  case msList: listKey(c); break;
  case msView: viewKey(c); break;
  case msEditor: editorKey(c); break;
  }
}

void TSimMenu::deleteKey()
{
  ++m_delRun;
  // The run is not reset by logout(), so after a quiet logout at the fourth DEL, the fifth still
  // shows the screen; while logged out the fourth does nothing.
  if (m_delRun == 4 && loggedIn())
    logout(false);
  else if (m_delRun == 5)
    logout(true);
}

void TSimMenu::loggedOutKey(char c)
{
  const auto u = static_cast<unsigned char>(c);
  // Control and non-ASCII keys draw no star and do not count towards a code.
  if (u < 0x20 || u >= 0x7F)
    return;
  m_typed.append(c);
  // Eight keys are more than the longest code needs.
  if (m_typed.size() > 8)
    m_typed.remove(0, m_typed.size() - 8);
  const int held = m_heldStars;
  m_heldStars = 0;
  for (const QByteArray &code : accessCodes()) {
    // Stars held for the code's first keys are drawn, but the completing key draws none before the
    // menu appears.
    if (m_typed.endsWith(code)) {
      for (int i = 0; i < held; ++i)
        emit output("*");
      m_typed.clear();
      m_screen = msMain;
      m_status.clear();
      redraw();
      return;
    }
  }
  for (const QByteArray &code : transferCodes()) {
    // The held stars are dropped, so a completed transfer code draws nothing.
    if (m_typed.endsWith(code)) {
      m_typed.clear();
      emit transferCode(code);
      return;
    }
  }
  // The longest tail of the typed keys that may still grow into a transfer code.
  int open = 0;
  // For each transfer code, the longest proper prefix the typed keys end with; typed "x22" gives 2
  // from "222".
  for (const QByteArray &code : transferCodes())
    for (int n = int(code.size()) - 1; n > open; --n)
      if (m_typed.endsWith(code.left(n))) {
        open = n;
        break;
      }
  // Trace of '2', '2', 'x': the first '2' holds 1 and draws 0, the second holds 2 and draws 0, and
  // 'x' finds no prefix and draws 0 + 2 + 1 = 3 stars.
  for (int i = 0; i < held + 1 - open; ++i)
    emit output("*");
  m_heldStars = open;
}

void TSimMenu::logout(bool showScreen)
{
  m_screen = msLoggedOut;
  m_page = nullptr;
  m_typed.clear();
  m_heldStars = 0;
  if (!showScreen)
    return;
  TSimScreen s(false);
  s.setRow(3, QStringLiteral("LOGGED OUT!"));
  show(s);
}

void TSimMenu::mainKey(char c)
{
  // Page keys are checked before the commands below.
  if (const TSimMenuPage *page = SimMenuPageForKey(c)) {
    m_page = page;
    m_screen = msList;
    m_status.clear();
    redraw();
    return;
  }
  switch (c) {
  case 'S':
    m_screen = msSaveConfirm;
    m_status = QStringLiteral("Write all parameters to EEPROM? S = yes, any other key = no");
    redraw();
    break;
  case CtrlR: {
    TSimScreen s(false);
    s.setRow(6, QStringLiteral("Reset - the controller restarts, please wait"));
    show(s);
    // The host's restart logs this menu out; without a host, reset() does so. Either way, keys
    // after Ctrl-R in the same batch are dropped.
    if (m_host)
      m_host->restart();
    else
      reset();
    break;
  }
  case 'L':
    logout(true);
    break;
  default:
    m_status.clear();
    redraw();
    break;
  }
}

void TSimMenu::listKey(char c)
{
  if (c >= '1' && c < '1' + Groups) {
    // Group numbers are 1-based, matching group().
    m_item = c - '0';
    m_screen = msView;
  } else if (c == 'P') {
    m_editorPage = 0;
    m_editorRow = 0;
    m_screen = msEditor;
  } else if (c == 'q') {
    // Lower-case 'q' leaves for the main menu; any other key just redraws.
    m_screen = msMain;
  }
  redraw();
}

void TSimMenu::viewKey(char c)
{
  if (c >= '1' && c < '1' + Groups) {
    m_item = c - '0';
  } else if (c == 'Q') {
    m_screen = msList;
  } else if (c == 'P') {
    m_editorPage = 0;
    m_editorRow = 0;
    m_screen = msEditor;
  } else if (c == 'q') {
    m_screen = msMain;
  }
  redraw();
}

void TSimMenu::editorKey(char c)
{
  // Fetched on each key for the current editor page.
  const QList<TSimEditField> fields = m_page->Fields(m_editorPage);
  const int n = int(fields.size());
  switch (c) {
  case '+': case '-': case '*': case '_':
    if (n > 0) {
      const int step = c == '+' ? 1 : c == '-' ? -1 : c == '*' ? 10 : -10;
      const TSimEditField &f = fields.at(m_editorRow);
      // Clamped to the signed 16-bit range: 32765 with '*' gives 32767.
      setFieldValue(f, qBound(-32768, fieldValue(f) + step, 32767));
    }
    break;
  // Moves up with wrap-around: row 0 of 4 fields becomes row 3.
  case 'A': m_editorRow = n > 0 ? (m_editorRow + n - 1) % n : 0; break;
  case 'B': m_editorRow = n > 0 ? (m_editorRow + 1) % n : 0; break;
  case 'P':
    m_editorPage = (m_editorPage + 1) % m_page->EditorPages;
    // Back to the first row, since the next page may have fewer fields.
    m_editorRow = 0;
    break;
  case 'Q': case 'q': m_screen = msList; break;
  default: break;
  }
  redraw();
}

void TSimMenu::startSave()
{
  m_screen = msSaving;
  m_status = QStringLiteral("Writing parameters, please wait ...");
  redraw();
  // The number of this save; a later save or a reset() changes it and makes this one's completion
  // do nothing.
  const int generation = ++m_saveGeneration;
  // A negative write time counts as 0; without a host the save finishes on the next pass of the
  // event loop.
  const int ms = m_host ? qMax(0, m_host->config().EepromWriteMs) : 0;
  QTimer::singleShot(ms, this, [this, generation] { finishSave(generation); });
}

void TSimMenu::finishSave(int generation)
{
  // Ignores a stale timer, or one whose save was left by a logout or restart.
  if (generation != m_saveGeneration || m_screen != msSaving)
    return;
  if (m_host)
    m_host->saveEeprom();
  m_screen = msMain;
  m_status = QStringLiteral("Parameters saved in EEPROM");
  redraw();
  // Copied and cleared before replay, because the replayed keys may start another save that holds
  // new keys.
  const QByteArray held = m_held;
  m_held.clear();
  if (!held.isEmpty())
    keystrokes(held);
}

// --- screens -----------------------------------------------------------------

void TSimMenu::show(const TSimScreen &screen)
{
  // Stored so lastScreen() returns what was sent.
  m_last = screen;
  emit output(screen.render());
}

void TSimMenu::redraw()
{
  switch (m_screen) {
  case msMain:
  case msSaveConfirm:
  // The save question and the save progress are the main screen with its status row.
  case msSaving: show(mainScreen()); break;
  case msList: show(listScreen()); break;
  case msView: show(viewScreen()); break;
  case msEditor: show(editorScreen()); break;
  case msLoggedOut: break;
  }
}

static void Prompt(TSimScreen &s)
{
  s.setRow(PromptRow, QStringLiteral("Select: "));
  s.setCursor(PromptRow, 8);
}

TSimScreen TSimMenu::mainScreen() const
{
  // Without a host, a default configuration fills the header.
  const TSimConfig config = m_host ? m_host->config() : TSimConfig();
  TSimScreen s;
  s.setRow(0, Header);
  s.setRow(2, QStringLiteral("ZEMO Main Menu    %1    Firmware %2    Serial %3")
                  .arg(config.Series, config.FirmwareDate.date().toString(QStringLiteral("dd.MM.yyyy")))
                  .arg(config.SerialNumber));
  int row = 4;
  for (const TSimMenuPage &p : SimMenuPages())
    s.setRow(row++, QString(QLatin1Char(p.Key)) + QStringLiteral("  ") + p.Title.chopped(1));
  s.setRow(12, QStringLiteral("S  Save parameters permanently"));
  s.setRow(13, QStringLiteral("^R Restart controller"));
  s.setRow(14, QStringLiteral("L  Logout"));
  s.setRow(StatusRow, m_status);
  Prompt(s);
  return s;
}

QPair<int, int> TSimMenu::group(int item) const
{
  // Group size is rounded up: with 16 entries each group holds 3, and group 6 is entry 15 alone;
  // with 127 entries group 6 is 110 to 126.
  const int per = (m_page->Entries + Groups - 1) / Groups;
  const int first = (item - 1) * per;
  return {first, qMin(first + per, m_page->Entries)};
}

TSimScreen TSimMenu::listScreen() const
{
  TSimScreen s;
  s.setRow(0, Header);
  s.setRow(3, m_page->Title);
  for (int item = 1; item <= Groups; ++item) {
    const auto [first, end] = group(item);
    QString label;
    // A one-entry group shows that entry's own line; a wider one shows its range, such as "Valve
    // 0-2"; an empty one shows "-".
    if (end - first == 1 && m_host)
      label = m_page->Line(*m_host, first);
    else if (end - first >= 1)
      label = QStringLiteral("%1 %2-%3").arg(m_page->Unit).arg(first).arg(end - 1);
    else
      label = QStringLiteral("-");
    s.setRow(4 + item, QStringLiteral("%1  %2").arg(item).arg(label));
  }
  s.setRow(12, QStringLiteral("P  Change parameters"));
  s.setRow(13, QStringLiteral("q  Main menu"));
  Prompt(s);
  return s;
}

TSimScreen TSimMenu::viewScreen() const
{
  TSimScreen s;
  s.setRow(0, Header);
  s.setRow(3, m_page->Title);
  const auto [first, end] = group(m_item);
  s.setRow(4, QStringLiteral("Group %1").arg(m_item));
  int row = 6;
  // Capped at ViewLines: a 22-entry group shows its first 15.
  for (int e = first; e < end && row < 6 + ViewLines; ++e)
    s.setRow(row++, m_host ? m_page->Line(*m_host, e) : QString());
  s.setRow(22, QStringLiteral("1-6 group   P change parameters   Q list   q main menu"));
  Prompt(s);
  return s;
}

TSimScreen TSimMenu::editorScreen() const
{
  TSimScreen s;
  s.setRow(0, Header);
  s.setRow(m_page->EditorTitleRow, m_page->EditorTitle);
  s.setRow(4, m_page->EditorCaption(m_editorPage));
  const QList<TSimEditField> fields = m_page->Fields(m_editorPage);
  for (int i = 0; i < fields.size(); ++i) {
    const TSimEditField &f = fields.at(i);
    // '>' marks the selected row; labels are dot-padded to 28 characters and values right-aligned
    // in 6.
    s.setRow(6 + i, QStringLiteral("%1 %2 %3")
                        .arg(i == m_editorRow ? QLatin1Char('>') : QLatin1Char(' '))
                        .arg(f.Label.leftJustified(28, QLatin1Char('.')))
                        .arg(fieldValue(f), 6));
  }
  s.setRow(20, QStringLiteral("+ - change   * _ change by 10   A B select   P next   Q back"));
  Prompt(s);
  return s;
}

// --- values ------------------------------------------------------------------

quint16 TSimMenu::word(int address) const { return m_host ? m_host->word(address) : 0; }

QString TSimMenu::localKey(const TSimEditField &field) const
{
  // Addressless settings are kept per page, editor page and label: the 'I' page's editor page 1
  // gives "I/1/Debounce [ms]".
  return QStringLiteral("%1/%2/%3").arg(QLatin1Char(m_page->Key)).arg(m_editorPage).arg(field.Label);
}

int TSimMenu::fieldValue(const TSimEditField &field) const
{
  if (field.Address >= 0)
    return static_cast<qint16>(word(field.Address));
  return m_local.value(localKey(field), 0);
}

void TSimMenu::setFieldValue(const TSimEditField &field, int value)
{
  if (field.Address < 0)
    m_local.insert(localKey(field), value);
  else if (m_host)
    m_host->setWord(field.Address, static_cast<quint16>(value));
}
