/*
 * Turns pin descriptions into the source text of a Structured Text program. TVarSource::From takes
 * a pin's data either from a project header or from a user parameter's own header.
 * TVars::AddFromHeader then turns it into variable declarations or display-text entries. TVars
 * holds references to the TUserTexts, TProps and TProg members of its TProgram, so the header must
 * keep those members declared before FVars. TProgram::Text assembles the result in this order: the
 * PROGRAM line, the VAR block, the run-once display calls guarded by "ini", the code lines and
 * END_PROGRAM.
 */
#include "plc/ProgBase.h"

#include "model/ConnectionHeader.h"
#include "model/Parameters.h"
#include "model/UserParameter.h"
#include "plc/IecNames.h"
#include "project/ConnectionHeader.h"

namespace {

// The order must match TVarTypeCode: index 0 is BOOL, 3 INT, 8 ACT_VALVE, 15 DISP_TXT and 21
// GET_EE, which makes 34 names for VarTypeCount.
const char *const TypeNames[VarTypeCount] = {
  "BOOL", "BYTE", "DWORD", "INT", "REAL", "STRING", "TIME", "WORD", "ACT_VALVE", "ANA_INI", "AXB",
  "BREMS_POS", "CAN_READ", "CAN_REC_INI", "CAN_WRITE", "DISP_TXT", "DISP_VAL", "FAHR_POS", "FQ_INI",
  "FQ_READ", "GET_ANA", "GET_EE", "GET_STATUS", "I_INI", "LAG_INI", "MENGE_INI", "MW_EX", "POS_INI",
  "POS_READ", "PUT_EE", "PUT_PAR", "Q_INI", "REG_PI", "VALVE_INI",
};

// A declaration is one line: a line break a name or remark holds would
// break the declaration block apart.
QString OneLine(const QString &text)
{
  QString line = text;
  // Tabs, CR, LF, the other control characters below 0x20 and the Unicode line and paragraph
  // separators each become one blank, so the text keeps its length.
  for (QChar &c : line)
    if (c.unicode() < 0x20 || c == QChar(0x2028) || c == QChar(0x2029))
      c = QLatin1Char(' ');
  return line;
}

// The name a pin's variable is declared by: the user's variable name, else
// the pin's name, mended into a name the language takes (from the name
// itself, so that an umlaut becomes letters, not an underscore); a name
// with nothing usable in it is called after the pin.
QString DeclaredName(const QString &varName, TConnectionType type, int channel)
{
  const QString name = IecName(varName.trimmed(), QStringLiteral("v"));
  // For a connection type whose value is 2 and channel 5, a name with nothing usable becomes
  // "pin2_5".
  return name.isEmpty() ? QStringLiteral("pin%1_%2").arg(int(type)).arg(channel) : name;
}

// A comment must not close itself early: "*)" inside it would end it and
// turn the rest of the line into program text.
QString CommentText(const QString &comment)
{
  QString text = OneLine(comment).trimmed();
  // "a *) b" becomes "a * ) b", and "(*" is broken up in the same way, so no nested comment opens
  // inside the remark.
  text.replace(QLatin1String("*)"), QLatin1String("* )"));
  text.replace(QLatin1String("(*"), QLatin1String("( *"));
  return text;
}

// A character string literal: "$" and "'" are written with their escape.
QString StringLiteral(const QString &text)
{
  QString escaped = text;
  // "$" is doubled first; otherwise the "$" added before each quote would be doubled too. For
  // example, it's $5 becomes 'it$'s $$5'.
  escaped.replace(QLatin1Char('$'), QLatin1String("$$"));
  escaped.replace(QLatin1Char('\''), QLatin1String("$'"));
  return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

} // namespace

QString VarTypeName(int typeCode)
{
  // A code outside 0..33 gives an empty name, which leaves the declaration without a type.
  return typeCode >= 0 && typeCode < VarTypeCount ? QString::fromLatin1(TypeNames[typeCode]) : QString();
}

TVarSource TVarSource::From(const TConnectionHeader &header)
{
  TVarSource source;
  source.ConnectionType = header.PinInfo().ConnectionType();
  source.Channel = header.PinInfo().Channel();
  source.Address = header.PinInfo().PLCAddress();
  const QString chosen = header.StoredVarName();
  // The user's stored variable name wins; when it is empty, the header's effective name is mended
  // instead.
  source.VarName = DeclaredName(chosen.isEmpty() ? header.Name() : chosen, source.ConnectionType, source.Channel);
  source.Name = header.Name();
  source.Remark = header.Remark();
  source.Header = header.Header();
  return source;
}

TVarSource TVarSource::From(const TOwnConnectionHeader &header)
{
  TVarSource source;
  source.ConnectionType = header.PinConnectionType();
  source.Channel = header.Channel();
  source.VarName = DeclaredName(header.Name(), source.ConnectionType, source.Channel);
  source.Name = header.Name();
  return source;
}

// --- TVar --------------------------------------------------------------------------------

QString TVar::Declaration() const
{
  QString line = QLatin1Char('\t') + Name;
  // Both valve variables (setpoint and override) keep their channel, and the setpoint also keeps
  // the pin's address, but neither is declared with AT.
  if (!Address.isEmpty() && ConnectionType != ctPropValve)
    line += QStringLiteral(" AT ") + Address;
  line += QStringLiteral(":\t") + VarTypeName(TypeCode);
  if (!InitialValue.isEmpty())
    line += QStringLiteral(" := ") + InitialValue;
  line += QLatin1Char(';');
  if (!Comment.isEmpty())
    line += QStringLiteral("\t(* ") + CommentText(Comment) + QStringLiteral(" *)");
  return line;
}

// --- lists -------------------------------------------------------------------------------

void TUserTexts::Add(const TVarSource &source)
{
  // Duplicates are judged by channel alone: a second source on the same channel is dropped even
  // when its name differs.
  for (const TVarSource &item : FItems)
    if (item.Channel == source.Channel)
      return;
  FItems.push_back(source);
}

bool TProg::Mentions(const QString &word) const
{
  for (const QString &line : Lines)
    if (line.contains(word))
      return true;
  return false;
}

// --- TVars -------------------------------------------------------------------------------

TVars::TVars(TUserTexts &userTexts, const TProps &props, const TProg &prog)
  : FUserTexts(userTexts)
  , FProps(props)
  , FProg(prog)
{
}

TVar *TVars::Find(const QString &name) const
{
  for (const auto &var : FItems)
    if (var->Name == name)
      return var.get();
  return nullptr;
}

TVar &TVars::Add()
{
  FItems.push_back(std::make_unique<TVar>());
  return *FItems.back();
}

TVar &TVars::AddNamed(const QString &name, const QString &comment, unsigned char typeCode)
{
  TVar &var = Add();
  var.Name = name;
  var.Comment = comment;
  var.TypeCode = typeCode;
  return var;
}

void TVars::AddFromHeader(const TVarSource &source)
{
  // A user parameter gets no variable of its own. It only feeds a display call, and the shared
  // "ini" flag is declared once for all of them.
  if (source.ConnectionType == ctUserParameter) {
    if (!Find(QStringLiteral("ini")))
      AddNamed(QStringLiteral("ini"), QStringLiteral("initial (runonce)"), vtBOOL);
    FUserTexts.Add(source);
    return;
  }
  const bool valve = source.ConnectionType == ctPropValve;
  // A valve is declared by its setpoint, so that is the name to look for.
  if (Find(valve ? QStringLiteral("setp_") + source.VarName : source.VarName))
    return;

  TVar &var = Add();
  var.Name = source.VarName;
  var.Address = source.Address;
  var.Channel = source.Channel;
  var.ConnectionType = source.ConnectionType;
  const QString remark = source.Remark.trimmed();
  // An empty remark gives a comment like "Pressure -> X1.4 Analog Input 3", built from the pin's
  // name and its header text.
  var.Comment = remark.isEmpty() ? source.Name + QStringLiteral(" -> ") + source.Header : remark;

  switch (source.ConnectionType) {
  case ctDigitalInput:
  case ctDigitalOutput: var.TypeCode = vtBOOL; break;
  case ctAnalogInput: var.TypeCode = vtINT; break;
  case ctPropValve:
    var.TypeCode = vtINT;
    var.Name = QStringLiteral("setp_") + source.VarName;
    var.Comment = QStringLiteral("Setpoint for ") + var.Comment;
    break;
  default: var.TypeCode = vtBOOL; break;
  }

  if (valve) {
    TVar &override = AddNamed(QStringLiteral("ovr_") + source.VarName,
                              QStringLiteral("Override for ") + source.Name + QStringLiteral(" -> ")
                                + (source.Remark.isEmpty() ? source.Header : source.Remark),
                              vtINT);
    override.Channel = source.Channel;
    override.ConnectionType = ctPropValve;
  }
}

QStringList TVars::Declarations()
{
  // The function-block instances are appended after all pin variables and are added only once.
  // They depend on the state at call time, so this should run after every pin and code line is in
  // place. Mentions matches substrings, so any line containing "para", such as "parameter", is
  // enough to add "para".
  if (!Find(QStringLiteral("txt")) && !FUserTexts.IsEmpty())
    AddNamed(QStringLiteral("txt"), QStringLiteral("FBlock disp.text"), vtDISP_TXT);
  if (!Find(QStringLiteral("prop")) && !FProps.IsEmpty())
    AddNamed(QStringLiteral("prop"), QStringLiteral("FBlock prop.valves/Prop.Ventile"), vtACT_VALVE);
  if (!Find(QStringLiteral("para")) && FProg.Mentions(QStringLiteral("para")))
    AddNamed(QStringLiteral("para"), QStringLiteral("FBlock reading user parameter/Benutzerparameter lesen"), vtGET_EE);

  QStringList lines{QStringLiteral("VAR")};
  for (const auto &var : FItems)
    lines << var->Declaration();
  lines << QStringLiteral("END_VAR");
  return lines;
}

// --- TProgram ----------------------------------------------------------------------------

TProgram::TProgram()
  : FVars(FUserTexts, FProps, FProg)
{
}

// Level 0 gives 4 blanks, level 2 gives 12.
QString TProgram::Indent(int level) { return QString(4 * (level + 1), QLatin1Char(' ')); }

QString TProgram::DisplayCall(const TVarSource &userText)
{
  // leftJustified with truncation pads or cuts the name to exactly 16 characters. A parameter on
  // channel 3 is shown on display channel 103.
  const QString text = OneLine(userText.Name).leftJustified(16, QLatin1Char(' '), true);
  return QStringLiteral("txt(CHANNEL := %1, OFFSET := 0, PUT_INFO := %2 );")
    .arg(userText.Channel + 100)
    .arg(StringLiteral(text));
}

QStringList TProgram::Text(const TParameters *parameters)
{
  if (parameters) {
    // A channel is skipped when its parameter is missing, its header is not a
    // TOwnConnectionHeader, the header is still default, or its stored name is blank.
    for (int channel = 0; channel < TParameters::UserParameterCount; ++channel) {
      const TUserParameter *parameter = parameters->GetUserParameter(channel);
      const auto *header =
        parameter ? dynamic_cast<const TOwnConnectionHeader *>(parameter->ConnectionHeader()) : nullptr;
      if (header && !header->IsDefault() && !header->StoredName().trimmed().isEmpty())
        FVars.AddFromHeader(TVarSource::From(*header));
    }
  }

  QStringList lines{QStringLiteral("PROGRAM ") + Name};
  lines << FVars.Declarations();
  lines << QString() << QStringLiteral("    (* Initial Calls / einmalige Aufrufe: *)");
  if (!FUserTexts.IsEmpty()) {
    // "ini" is set before the calls, so they run only on the first cycle. Without user texts the
    // whole block is left out, and "ini" is not declared either.
    lines << Indent(0) + QStringLiteral("if not ini then");
    lines << Indent(1) + QStringLiteral("ini := 1;");
    lines << Indent(1) + QStringLiteral("(* Parameter Texts / Texte *)");
    for (const TVarSource &text : FUserTexts.Items())
      lines << Indent(1) + DisplayCall(text);
    lines << Indent(0) + QStringLiteral("end_if;");
  }
  lines << QString() << QStringLiteral("    (* Now program / Nun Programmcode *)");
  lines << FProg.Lines;
  lines << QStringLiteral("END_PROGRAM");
  return lines;
}
