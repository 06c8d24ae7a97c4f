/*
 * Tests how the PLC program text is built. A TVarSource for one pin goes into a TProgram's TVars
 * through AddFromHeader. The tests then compare the declaration lines, the variable list or the
 * full text that TProgram::Text assembles. They cover the declaration for each connection type,
 * duplicate names, single TVar declarations and type names by code, and user parameter names
 * written as display text calls in the run-once block. The last test turns a project
 * TConnectionHeader into a TVarSource with TVarSource::From.
 */
#include "QtPrinters.h"
#include "model/Parameters.h"
#include "model/UserParameter.h"
#include "plc/ProgBase.h"
#include "project/ConnectionHeader.h"

#include <gtest/gtest.h>

namespace {

// Builds a TVarSource from Latin-1 literals so each case fits on one line. The remark defaults to
// empty, which lets most cases show the comment built from the name and the header.
TVarSource Pin(TConnectionType type, int channel, const char *varName, const char *name, const char *address,
               const char *header, const char *remark = "")
{
  TVarSource s;
  s.ConnectionType = type;
  s.Channel = channel;
  s.VarName = QString::fromLatin1(varName);
  s.Name = QString::fromLatin1(name);
  s.Address = QString::fromLatin1(address);
  s.Header = QString::fromLatin1(header);
  s.Remark = QString::fromLatin1(remark);
  return s;
}

// Drops the first and last line that Declarations() returns and keeps the lines between them. With
// one declared pin the list has 3 lines, and mid(1, 1) keeps only the middle one.
QStringList Declared(TVars &vars)
{
  QStringList lines = vars.Declarations();
  return lines.mid(1, lines.size() - 2);
}

TEST(ProgBase, DeclarationsPerPin)
{
  // Each case pairs one pin with its exact declaration lines. The comment is "name -> header"
  // unless a remark is given; then the trimmed remark takes its place. Valves get a setpoint INT
  // and an override INT with no AT address. Comment delimiters inside a remark are split by a
  // space.
  struct {
    const char *What;
    TVarSource Source;
    QStringList Lines;
  } const cases[] = {
    {"analog input", Pin(ctAnalogInput, 3, "p1", "Pressure", "%IW104.0", "X1.3 Analog input"),
     {"\tp1 AT %IW104.0:\tINT;\t(* Pressure -> X1.3 Analog input *)"}},
    {"digital input, remark wins", Pin(ctDigitalInput, 2, "door", "Door", "%IX0.2", "X2.1 In", "  closed when 1 "),
     {"\tdoor AT %IX0.2:\tBOOL;\t(* closed when 1 *)"}},
    {"digital output", Pin(ctDigitalOutput, 0, "lamp", "Lamp", "%QX0.0", "X3.1 Out"),
     {"\tlamp AT %QX0.0:\tBOOL;\t(* Lamp -> X3.1 Out *)"}},
    {"other types are BOOL", Pin(ctFrequencyInput, 1, "f", "Speed", "%IB3.1", "X4 F"),
     {"\tf AT %IB3.1:\tBOOL;\t(* Speed -> X4 F *)"}},
    {"valve: setpoint and override, no address", Pin(ctPropValve, 1, "valve1", "Lift", "1", "X5.1 Valve"),
     {"\tsetp_valve1:\tINT;\t(* Setpoint for Lift -> X5.1 Valve *)", "\tovr_valve1:\tINT;\t(* Override for Lift -> X5.1 Valve *)"}},
    {"valve with remark", Pin(ctPropValve, 1, "v", "Lift", "1", "X5.1 Valve", "main"),
     {"\tsetp_v:\tINT;\t(* Setpoint for main *)", "\tovr_v:\tINT;\t(* Override for Lift -> main *)"}},
    {"a comment cannot end early", Pin(ctDigitalInput, 1, "d", "D", "", "", "a *) b (* c"),
     {"\td:\tBOOL;\t(* a * ) b ( * c *)"}},
  };
  for (const auto &c : cases) {
    // A fresh program for each case, so variables from earlier cases cannot appear in the compared
    // lines.
    TProgram program;
    program.Vars().AddFromHeader(c.Source);
    EXPECT_EQ(Declared(program.Vars()), c.Lines) << c.What;
  }
}

TEST(ProgBase, NoSecondDeclarationForTheSameName)
{
  TProgram program;
  TVars &vars = program.Vars();
  // The second source named x is not added, so x keeps channel 1 from this first call.
  vars.AddFromHeader(Pin(ctDigitalInput, 1, "x", "A", "%IX0.1", "H"));
  vars.AddFromHeader(Pin(ctDigitalOutput, 2, "x", "B", "%QX0.2", "H"));
  // A second valve named v adds no second setp_v/ovr_v pair either.
  vars.AddFromHeader(Pin(ctPropValve, 0, "v", "V", "0", "H"));
  vars.AddFromHeader(Pin(ctPropValve, 3, "v", "W", "3", "H"));
  // A plain variable named like a valve does not hide the valve's setpoint.
  vars.AddFromHeader(Pin(ctDigitalInput, 4, "w", "A", "%IX0.4", "H"));
  vars.AddFromHeader(Pin(ctPropValve, 5, "w", "W", "5", "H"));
  QStringList names;
  for (int i = 0; i < vars.Count(); ++i)
    names << vars.At(i).Name;
  EXPECT_EQ(names, (QStringList{"x", "setp_v", "ovr_v", "w", "setp_w", "ovr_w"}));
  EXPECT_EQ(vars.Find("x")->Channel, 1);
  // Find compares names with case, so X does not find x.
  EXPECT_EQ(vars.Find("X"), nullptr);
}

TEST(ProgBase, DeclarationFields)
{
  TVar var;
  var.Name = "speed";
  // Type code 4 gives REAL, and an InitialValue adds " := 1.5" before the semicolon.
  var.TypeCode = 4;
  var.InitialValue = "1.5";
  EXPECT_EQ(var.Declaration(), QStringLiteral("\tspeed:\tREAL := 1.5;"));
  EXPECT_EQ(VarTypeName(0), QStringLiteral("BOOL"));
  EXPECT_EQ(VarTypeName(15), QStringLiteral("DISP_TXT"));
  EXPECT_EQ(VarTypeName(33), QStringLiteral("VALVE_INI"));
  // Code 33 still has a name here; 34 gives an empty string rather than a type name.
  EXPECT_EQ(VarTypeName(34), QString());
}

TEST(ProgBase, UserParameterTextsGoOnTheDisplay)
{
  TParameters parameters;
  // User parameter n is written to display channel 100 + n, so parameters 0 and 5 appear below as
  // CHANNEL 100 and 105.
  parameters.GetUserParameter(0)->SetName("Pressure max");
  parameters.GetUserParameter(5)->SetName("It's a very long parameter name");
  parameters.GetUserParameter(7)->SetName("   "); // blank: not shown

  TProgram program;
  program.Name = "Press7";
  program.Vars().AddFromHeader(Pin(ctDigitalInput, 1, "door", "Door", "%IX0.1", "X2.1 In"));
  // The display text is padded or cut to 16 characters: "Pressure max" (12) gets 4 spaces, and the
  // long name is cut to "It's a very long" (16). The apostrophe is escaped as $'. The blank
  // parameter 7 gets no call.
  EXPECT_EQ(program.Text(&parameters),
            (QStringList{
              "PROGRAM Press7",
              "VAR",
              "\tdoor AT %IX0.1:\tBOOL;\t(* Door -> X2.1 In *)",
              "\tini:\tBOOL;\t(* initial (runonce) *)",
              "\ttxt:\tDISP_TXT;\t(* FBlock disp.text *)",
              "END_VAR",
              "",
              "    (* Initial Calls / einmalige Aufrufe: *)",
              "    if not ini then",
              "        ini := 1;",
              "        (* Parameter Texts / Texte *)",
              "        txt(CHANNEL := 100, OFFSET := 0, PUT_INFO := 'Pressure max    ' );",
              "        txt(CHANNEL := 105, OFFSET := 0, PUT_INFO := 'It$'s a very long' );",
              "    end_if;",
              "",
              "    (* Now program / Nun Programmcode *)",
              "END_PROGRAM",
            }));
  // Asking again gives the same program, not the calls twice.
  EXPECT_EQ(program.Text(&parameters).size(), 17);
}

TEST(ProgBase, FunctionBlocksFollowWhatTheProgramUses)
{
  TProgram plain;
  plain.Name = "P";
  // With no variables and no parameters the program still has the VAR block and the initial-calls
  // heading, but no ini guard and no txt block.
  EXPECT_EQ(plain.Text(nullptr), (QStringList{"PROGRAM P", "VAR", "END_VAR", "", "    (* Initial Calls / einmalige Aufrufe: *)",
                                              "", "    (* Now program / Nun Programmcode *)", "END_PROGRAM"}));

  TProgram used;
  // A valve in Props() declares the prop ACT_VALVE block, and a program line that reads para.
  // declares the GET_EE block. Declared shows only these two blocks.
  used.Props().Add(Pin(ctPropValve, 0, "v", "V", "0", "H"));
  used.Prog().Lines << "    x := para.VALUE;";
  EXPECT_EQ(Declared(used.Vars()), (QStringList{"\tprop:\tACT_VALVE;\t(* FBlock prop.valves/Prop.Ventile *)",
                                                "\tpara:\tGET_EE;\t(* FBlock reading user parameter/Benutzerparameter lesen *)"}));
}

TEST(ProgBase, SourceFromAProjectHeader)
{
  // An analog input on channel 3 with device, terminal block, pin number and PLC address; the
  // header built from it carries the name the source turns into a variable name.
  TPinInfo pin(ctAnalogInput, 3);
  pin.SetDevice("ZEMO4");
  pin.SetTerminalBlock("X1");
  pin.SetPin(3);
  pin.SetPLCAddress("%IW104.0");
  TConnectionHeader header(pin);
  header.SetName("Valve 1 (A)");
  // From copies type, channel and address from the pin and derives VarName from the header name.
  // "Valve 1 (A)" becomes Valve_1_A, while Name keeps the text as it was typed.
  const TVarSource s = TVarSource::From(header);
  EXPECT_EQ(s.ConnectionType, ctAnalogInput);
  EXPECT_EQ(s.Channel, 3);
  EXPECT_EQ(s.Address, QStringLiteral("%IW104.0"));
  // Declared by a name the PLC language takes: no double or trailing "_".
  EXPECT_EQ(s.VarName, QStringLiteral("Valve_1_A"));
  EXPECT_EQ(s.Name, QStringLiteral("Valve 1 (A)"));
  EXPECT_EQ(s.Header, header.Header());
  EXPECT_FALSE(s.Header.isEmpty());
}

} // namespace
