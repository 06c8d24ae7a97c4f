#pragma once
// A program for the controller's PLC in Structured Text: its name, its
// variable declarations (one per assigned pin, at the pin's PLC address),
// the user parameters whose texts it puts on the controller's display, the
// valves it drives and its code lines. A template leaves code and valves
// empty; the PLC programmer starts from there.

#include "model/ConnectionType.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TConnectionHeader;
class TOwnConnectionHeader;
class TParameters;

// What a declaration takes from a pin's description: the pin's type,
// channel and PLC address, and the user's variable name, name, remark and
// the pin's header text.
struct TVarSource {
  TConnectionType ConnectionType = ctUndefined;
  int Channel = -1;
  QString Address;
  QString VarName;
  QString Name;
  QString Remark;
  QString Header;

  static TVarSource From(const TConnectionHeader &header);
  // The header a user parameter makes for itself: type, channel and name.
  static TVarSource From(const TOwnConnectionHeader &header);
};

// The data types a declaration can have, the controller's own function
// blocks among them; TVar::TypeCode indexes it.
QString VarTypeName(int typeCode);
constexpr int VarTypeCount = 34;
enum TVarTypeCode : unsigned char {
  vtBOOL = 0, vtINT = 3, vtACT_VALVE = 8, vtDISP_TXT = 15, vtGET_EE = 21,
};

class TVar {
public:
  QString Name;
  QString Comment;
  int Channel = -1;
  QString InitialValue;
  QString Address;
  TConnectionType ConnectionType = ctUndefined;
  unsigned char TypeCode = vtBOOL;

  // TAB name [AT address] ":" TAB type [" := " initial] ";" [TAB "(* comment *)"].
  QString Declaration() const;
};

// Lists of pin descriptions the program refers to, in the order added.
class TUserTexts {
public:
  // A user parameter is listed once.
  void Add(const TVarSource &source);
  const std::vector<TVarSource> &Items() const { return FItems; }
  bool IsEmpty() const { return FItems.empty(); }

private:
  std::vector<TVarSource> FItems;
};

class TProps {
public:
  void Add(const TVarSource &source) { FItems.push_back(source); }
  const std::vector<TVarSource> &Items() const { return FItems; }
  bool IsEmpty() const { return FItems.empty(); }

private:
  std::vector<TVarSource> FItems;
};

class TProg {
public:
  QStringList Lines;
  bool Mentions(const QString &word) const;
};

class TVars {
public:
  TVars(TUserTexts &userTexts, const TProps &props, const TProg &prog);

  // Exact, case-sensitive match of the name; none when missing.
  TVar *Find(const QString &name) const;
  // A new empty variable at the end of the list.
  TVar &Add();
  // The declaration a pin needs: a user parameter goes to the display
  // texts (with the run-once flag "ini"); any other pin gets a variable
  // named after it unless it has one already; a valve gets its setpoint
  // and its override.
  void AddFromHeader(const TVarSource &source);
  // The function blocks the program uses, then "VAR", one line per
  // variable in list order, "END_VAR".
  QStringList Declarations();

  int Count() const { return int(FItems.size()); }
  const TVar &At(int index) const { return *FItems[std::size_t(index)]; }

private:
  TVar &AddNamed(const QString &name, const QString &comment, unsigned char typeCode);

  TUserTexts &FUserTexts;
  const TProps &FProps;
  const TProg &FProg;
  std::vector<std::unique_ptr<TVar>> FItems;
};

class TProgram {
public:
  TProgram();

  QString Name;

  TVars &Vars() { return FVars; }
  TUserTexts &UserTexts() { return FUserTexts; }
  TProg &Prog() { return FProg; }
  TProps &Props() { return FProps; }

  // The program source, one string per line. The named user parameters of
  // the parameter set (which may be none) are declared first.
  QStringList Text(const TParameters *parameters);

  // "    " for level 0, four blanks more for each further level.
  static QString Indent(int level);
  // The display call for a user parameter's name: channel + 100, the name
  // in exactly sixteen characters as a string literal.
  static QString DisplayCall(const TVarSource &userText);

private:
  TUserTexts FUserTexts;
  TProps FProps;
  TProg FProg;
  TVars FVars;
};
