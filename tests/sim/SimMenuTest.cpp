// The controller's text menu: access codes, logging out, the screens that
// terminals recognise by their rows, the EEPROM save and the restart, and the
// firmware dates that decide what the controller understands.

#include "QtPrinters.h"
#include "SimFirmware.h"
#include "SimMenu.h"
#include "SimTestSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

constexpr char DEL = 0x7F;
constexpr char CtrlR = 0x12;

// Just enough of a VT100 screen for the menu: clear, cursor position, text.
class TTestScreen {
public:
  TTestScreen() { clear(); }
  void feed(const QByteArray &bytes)
  {
    for (int i = 0; i < bytes.size(); ++i) {
      if (bytes.at(i) == '\x1b' && i + 1 < bytes.size() && bytes.at(i + 1) == '[') {
        int j = i + 2;
        while (j < bytes.size() && !QChar::isLetter(uchar(bytes.at(j))))
          ++j;
        const QByteArray args = bytes.mid(i + 2, j - i - 2);
        const char op = j < bytes.size() ? bytes.at(j) : 0;
        if (op == 'J') {
          clear();
          ++Clears;
        } else if (op == 'H') {
          const QList<QByteArray> rc = args.split(';');
          Row = rc.value(0).toInt() - 1;
          Col = rc.value(1).toInt() - 1;
          if (Row == 0 && Col == 0)
            ++Homes;
        }
        i = j;
        continue;
      }
      const char c = bytes.at(i);
      if (c >= 0x20 && c < 0x7F && Row >= 0 && Row < 25 && Col >= 0 && Col < 80)
        Rows[Row][Col++] = QLatin1Char(c);
    }
  }
  QString row(int r) const { return Rows[r].trimmed(); }
  // The level a terminal's buttons switch to for this screen: the rows are
  // looked at from the top, each against the texts expected on it, in order.
  int level() const
  {
    struct Entry { const char *Text; int Row; int Level; };
    static const Entry table[] = {
      {"ZEMO", 2, 3},
      {"Propventile:", 3, 4}, {"Proportional Valves:", 3, 4}, {"Analoge Eingaenge:", 3, 4}, {"Analog Inputs:", 3, 4},
      {"Rampen:", 3, 4}, {"Ramps:", 3, 4}, {"Digitale Eingaenge:", 3, 4}, {"Digital Inputs:", 3, 4},
      {"Digitale Ausgaenge:", 3, 4}, {"Digital Outputs:", 3, 4}, {"Diagnose:", 3, 4}, {"Diagnosis:", 3, 4},
      {"Weitere Parameter:", 3, 4}, {"Additional Parameters:", 3, 4},
      {"Parameter Editor", 2, 2}, {"Analogwerte Parameter Editor", 1, 2}, {"Changing Analog Parameters", 1, 2},
      {"Change ", 2, 2}, {"Digitalausgaenge Parametrieren", 2, 2}, {"Benutzer", 3, 2},
      {"Change of User Parameters:", 3, 2}, {"Reset", 6, 1}, {"LOGGED OUT!", 3, 1},
    };
    for (int r = 0; r < 25; ++r)
      for (const Entry &e : table)
        if (e.Row == r && Rows[r].contains(QLatin1String(e.Text)))
          return e.Level;
    return 0;
  }
  // The rows without trailing blanks.
  QString text() const
  {
    QStringList rows;
    for (const QString &r : Rows)
      rows << r.trimmed();
    return rows.join(QLatin1Char('\n'));
  }

  int Clears = 0;
  int Homes = 0;

private:
  void clear()
  {
    Rows = QStringList();
    for (int r = 0; r < 25; ++r)
      Rows << QString(80, QLatin1Char(' '));
    Row = Col = 0;
  }
  QStringList Rows;
  int Row = 0, Col = 0;
};

// A controller with a screen attached to its line.
struct TMenuRig : TSimTestRig {
  explicit TMenuRig(TSimConfig config = QuickConfig()) : TSimTestRig(config)
  {
    QObject::connect(Controller.get(), &TSimController::transmit, [this](const QByteArray &b) { Screen.feed(b); });
  }
  static TSimConfig QuickConfig()
  {
    TSimConfig c;
    c.RestartMs = 0;
    c.EepromWriteMs = 0;
    return c;
  }
  TSimMenu *menu() const { return Controller->menu(); }
  // Keys, and the EEPROM write they may start.
  void type(const QByteArray &keys)
  {
    Controller->receive(keys);
    SimWaitUntil([this] { return menu()->screenKind() != TSimMenu::msSaving; }, 2000);
  }
  void waitRestarted() { SimWaitUntil([this] { return !Controller->restarting(); }, 2000); }
  TTestScreen Screen;
};

QByteArray WriteRequest(char seq, int address, quint16 value)
{
  QByteArray body = SimBytes("\x05" "0" "\x00");
  body.append(seq).append('\xFF').append("WW0X");
  body.append(QByteArray::number(address, 16).toUpper().rightJustified(4, '0')).append("01");
  body.append(QByteArray::number(value, 16).toUpper().rightJustified(4, '0'));
  return SimTestRequest(body);
}

TEST(SimMenu, AccessCodesOpenTheMainMenu)
{
  for (const QByteArray &code : TSimMenu::accessCodes()) {
    SCOPED_TRACE(code.toStdString());
    TMenuRig rig;
    const QList<QByteArray> out = rig.feed(code);
    ASSERT_TRUE(rig.menu()->loggedIn());
    // Each key before the last is echoed as a star; the last draws the menu.
    ASSERT_EQ(out.size(), code.size());
    for (int i = 0; i + 1 < out.size(); ++i)
      EXPECT_EQ(out[i], "*");
    EXPECT_TRUE(out.last().startsWith("\x1b[2J\x1b[1;1H"));
    EXPECT_TRUE(out.last().contains("\x1b[3;1HZEMO"));
    EXPECT_EQ(rig.Screen.level(), 3);
  }
  // Anything else only gets stars, also a code with a wrong digit in it.
  TMenuRig rig;
  const QList<QByteArray> out = rig.feed("7392 1");
  EXPECT_FALSE(rig.menu()->loggedIn());
  EXPECT_EQ(out.join(), "******");
}

TEST(SimMenu, KeysRedrawWhileLoggedIn)
{
  TMenuRig rig;
  rig.feed("73925");
  for (const char key : {'x', '1', ' ', 'Q'}) {
    const QList<QByteArray> out = rig.feed(QByteArray(1, key));
    ASSERT_EQ(out.size(), 1) << key;
    EXPECT_TRUE(out.first().startsWith("\x1b[2J\x1b[1;1H")) << key;
    EXPECT_EQ(rig.Screen.level(), 3) << key;
  }
}

TEST(SimMenu, RunsOfDeleteKeysLogOut)
{
  struct Case { int Run; bool LoggedIn; bool Message; };
  const Case cases[] = {{3, true, false}, {4, false, false}, {5, false, true}, {6, false, true}};
  for (const Case &c : cases) {
    for (const bool oneByOne : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.Run << (oneByOne ? " one by one" : " at once"));
      TMenuRig rig;
      rig.feed("582");
      const int homes = rig.Screen.Homes;
      QList<QByteArray> out;
      if (oneByOne)
        for (int i = 0; i < c.Run; ++i)
          out += rig.feed(QByteArray(1, DEL));
      else
        out = rig.feed(QByteArray(c.Run, DEL));
      EXPECT_EQ(rig.menu()->loggedIn(), c.LoggedIn);
      EXPECT_EQ(out.size(), c.Message ? 1 : 0);
      if (c.Message) {
        EXPECT_EQ(rig.Screen.row(3), QString("LOGGED OUT!"));
        EXPECT_EQ(rig.Screen.level(), 1);
      }
      // Being logged out is no menu screen: the cursor is never sent home for it.
      EXPECT_EQ(rig.Screen.Homes, homes);
    }
  }
  // A key between DEL keys starts the count again.
  TMenuRig rig;
  rig.feed("582");
  rig.feed(QByteArray(2, DEL) + "x" + QByteArray(2, DEL));
  EXPECT_TRUE(rig.menu()->loggedIn());
}

// Every button of the terminal program's four levels does something visible,
// and the screen it leads to is one the terminal recognises at the right level.
TEST(SimMenu, TerminalButtonsLeadToTheScreensTheyExpect)
{
  // Seen: a pattern the screen shows afterwards, row by row.
  struct Case { const char *Button; QByteArray Before; QByteArray Keys; int Level; const char *Seen; };
  const QByteArray six(6, DEL);
  const QList<Case> cases = {
    {"L1 LOGIN", "", "582", 3, "ZEMO Main Menu"},
    {"L1 SAVE", "", "582SSL", 1, "LOGGED OUT!"},
    {"L1 LOGIN EXTERN1", "", "863", 3, "ZEMO Main Menu"},
    {"L1 RESET", "", QByteArray("582") + CtrlR, 1, "Reset"},
    {"L3 LOGOUT", "582", six, 1, "LOGGED OUT!"},
    {"L3 VALVES", "582", "p", 4, "Proportional Valves:"},
    {"L3 ANALOG", "582", "A", 4, "Analog Inputs:"},
    {"L3 RAMPS", "582", "R", 4, "Ramps:"},
    {"L3 DIGITAL IN", "582", "I", 4, "Digital Inputs:"},
    {"L3 DIGITAL OUT", "582", "D", 4, "Digital Outputs:"},
    {"L3 DIAGNOSIS", "582", "T", 4, "Diagnosis:"},
    {"L3 PARAMETERS", "582", "P", 4, "Additional Parameters:"},
    {"L4 SUB_MENU1", "582A", "Q 1", 4, "Input  0   raw"},
    {"L4 SUB_MENU6", "582A", "Q 6", 4, "Input 40   raw"},
    {"L4 SUB_MENU3 from a list", "582AQ 1", "Q 3", 4, "Group 3"},
    {"L4 PARAMETRIEREN analog", "582A", " Q PPP", 2, "Changing Analog Parameters"},
    {"L4 PARAMETRIEREN valves", "582p", " Q PPP", 2, "Valve 2"},
    {"L4 PARAMETRIEREN ramps", "582R", " Q PPP", 2, "Change Ramp Times"},
    {"L4 PARAMETRIEREN digital in", "582I", " Q PPP", 2, "Change Digital Input Settings"},
    {"L4 PARAMETRIEREN digital out", "582D", " Q PPP", 2, "Change Digital Output Settings"},
    {"L4 PARAMETRIEREN diagnosis", "582T", " Q PPP", 2, "Diagnosis Parameter Editor"},
    {"L4 PARAMETRIEREN user", "582P", " Q PPP", 2, "Change of User Parameters:"},
    {"L4 BACK", "582AQ 2", "Qq", 3, "ZEMO Main Menu"},
    {"L2 SAVE", "582A Q PPP", "QqSS", 3, "Parameters saved in EEPROM"},
    {"L2 BACK", "582A Q PPP", "Q", 4, "Analog Inputs:"},
    {"L2 VALUE +", "582A Q P", "+", 2, "^> Input type\\.+ +4$"},
    {"L2 VALUE -", "582A Q P", "-", 2, "^> Input type\\.+ +2$"},
    {"L2 VALUE ++", "582A Q P", "*", 2, "^> Input type\\.+ +13$"},
    {"L2 VALUE --", "582A Q P", "_", 2, "^> Input type\\.+ +-7$"},
    {"L2 UP", "582A Q P", "A", 2, "^> Minimum positive"},
    {"L2 DOWN", "582A Q P", "B", 2, "^> Error top"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Button);
    TMenuRig rig;
    rig.type(c.Before);
    const QString before = rig.Screen.text();
    rig.type(c.Keys);
    EXPECT_NE(rig.Screen.text(), before);
    EXPECT_EQ(rig.Screen.level(), c.Level) << rig.Screen.text().toStdString();
    const QRegularExpression seen(QLatin1String(c.Seen), QRegularExpression::MultilineOption);
    EXPECT_TRUE(seen.match(rig.Screen.text()).hasMatch()) << rig.Screen.text().toStdString();
  }
}

TEST(SimMenu, EditorsChangeTheControllersParameters)
{
  TMenuRig rig;
  rig.type("582p P");            // valve editor, valve 0, maximum current selected
  const quint16 before = rig.Controller->word(1033);
  rig.type("+*BP+");             // +11 on valve 0; then valve 1's maximum current +1
  EXPECT_EQ(rig.Controller->word(1033), before + 11);
  EXPECT_EQ(rig.Controller->word(1034), rig.Controller->word(1035) + 1);
  rig.type("QqP P");             // user parameters, first page
  rig.type("B-");
  EXPECT_EQ(static_cast<qint16>(rig.Controller->word(201)), -2);
}

TEST(SimMenu, SavingTypedFromTheMenuWritesTheEeprom)
{
  TSimConfig config = TMenuRig::QuickConfig();
  config.EepromWriteMs = 30;
  TMenuRig rig(config);
  rig.feed("2846");
  QByteArray seen;
  QObject::connect(rig.Controller.get(), &TSimController::transmit, [&](const QByteArray &b) { seen += b; });
  rig.feed("S");
  EXPECT_TRUE(seen.contains("EEPROM"));
  const int firstAt = seen.indexOf("EEPROM");
  rig.feed("S");
  // While the EEPROM is written the screen names it nowhere and keys wait.
  rig.feed("x");
  EXPECT_EQ(seen.indexOf("EEPROM", firstAt + 1), -1);
  EXPECT_EQ(rig.Controller->eepromSaves(), 0u);
  ASSERT_TRUE(SimWaitUntil([&] { return rig.Controller->eepromSaves() == 1; }));
  EXPECT_GT(seen.indexOf("EEPROM", firstAt + 1), firstAt);
  EXPECT_EQ(rig.Screen.level(), 3);
  // The key that waited is handled afterwards: it redraws, and the note goes.
  ASSERT_TRUE(SimWaitUntil([&] { return !rig.Screen.text().contains("EEPROM"); }));
  // Any other key than the second "S" cancels.
  rig.type("Sx");
  EXPECT_EQ(rig.Controller->eepromSaves(), 1u);
}

TEST(SimMenu, RestartLosesWhatWasNotSaved)
{
  TMenuRig rig;
  const quint16 standard = rig.Controller->word(1120);
  for (const bool save : {false, true}) {
    SCOPED_TRACE(save);
    rig.Controller->setWord(1120, 77);
    if (save)
      rig.type("582SS" + QByteArray(4, DEL));
    rig.type("582");
    const int clears = rig.Screen.Clears;
    rig.type(QByteArray(1, CtrlR) + "582"); // the keys after the restart key are lost
    EXPECT_TRUE(rig.Screen.row(6).startsWith("Reset"));
    rig.waitRestarted();
    EXPECT_FALSE(rig.menu()->loggedIn());
    EXPECT_EQ(rig.Controller->restarts(), save ? 2u : 1u);
    // The screen was cleared for "Reset" and once more when the controller was back.
    EXPECT_EQ(rig.Screen.Clears, clears + 2);
    EXPECT_EQ(rig.Controller->word(1120), save ? 77 : standard);
  }
}

TEST(SimMenu, CommandWordsFollowTheFirmwareDate)
{
  struct Case { QDate Firmware; bool Start; quint64 Saves; quint64 Restarts; };
  const Case cases[] = {
    {QDate(2007, 6, 18), true, 1, 0},
    {QDate(2007, 6, 17), true, 0, 1},   // the start word means nothing yet; the done word restarts
    {QDate(2007, 4, 11), false, 0, 1},
    {QDate(2007, 4, 10), false, 0, 0},  // a plain parameter word
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Firmware.toString(Qt::ISODate).toStdString());
    TSimConfig config = TMenuRig::QuickConfig();
    config.FirmwareDate = QDateTime(c.Firmware, QTime(9, 0), Qt::UTC);
    TMenuRig rig(config);
    int acks = 0;
    QObject::connect(rig.Controller.get(), &TSimController::transmit, [&](const QByteArray &b) {
      acks += b.startsWith('\x06');
    });
    if (c.Start)
      rig.feed(WriteRequest('!', SimEepromStartAddress, SimEepromStartWord));
    rig.feed(WriteRequest('"', SimEepromDoneAddress, SimEepromDoneWord));
    ASSERT_TRUE(SimWaitUntil([&] { return acks == (c.Start ? 2 : 1); }));
    SimWaitUntil([&] { return !rig.Controller->restarting(); });
    EXPECT_EQ(rig.Controller->eepromSaves(), c.Saves);
    EXPECT_EQ(rig.Controller->restarts(), c.Restarts);
    // Back again after a restart, with a cleared screen; a plain word is stored.
    EXPECT_EQ(rig.Screen.Clears, c.Restarts > 0 ? 1 : 0);
    EXPECT_EQ(rig.Controller->word(SimEepromDoneAddress) == SimEepromDoneWord, c.Saves == 0 && c.Restarts == 0);
  }
}

TEST(SimMenu, FirmwareFrom2006KnowsOnlyItsMenu)
{
  const QByteArray read = SimTestRequest(SimBytes("\x05" "0" "\x00" "k" "\xFF" "WR0X" "0C20" "03"));
  for (const QDate &firmware : {QDate(2006, 12, 31), QDate(2007, 1, 1)}) {
    SCOPED_TRACE(firmware.toString(Qt::ISODate).toStdString());
    TSimConfig config = TMenuRig::QuickConfig();
    config.FirmwareDate = QDateTime(firmware, QTime(0, 0), Qt::UTC);
    TMenuRig rig(config);
    const bool speaks = firmware >= SimFramedProtocolSince();
    EXPECT_EQ(SimTestFrames(rig.feed(read)).size(), speaks ? 1 : 0);
    EXPECT_EQ(rig.Controller->requestsRefused(), speaks ? 0u : 1u);
    rig.feed("73925");
    EXPECT_EQ(rig.Screen.level(), 3);
  }
}

TEST(SimMenu, IgnoredKeysAreSwallowed)
{
  TMenuRig rig;
  rig.menu()->setIgnoredKeys("S");
  rig.feed("2846");
  EXPECT_TRUE(rig.feed("S").isEmpty());
  EXPECT_EQ(rig.menu()->screenKind(), TSimMenu::msMain);
}

} // namespace
