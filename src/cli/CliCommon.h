#pragma once
// What every command of zemovt-cli shares: the parsed arguments, exit codes,
// output and number parsing.

#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include "platform/AppPaths.h"

// compare exits 1 when the sets differ; a controller whose parameters cannot
// be read then exits ExitNoParameters. Work that fails while it runs (a file
// that cannot be written, a missing programming environment) exits
// ExitFailed; ExitUsage is for what was asked wrongly.
enum ExitCode { ExitOk = 0, ExitController = 1, ExitFailed = 1, ExitUsage = 2, ExitPort = 3, ExitNoParameters = 4 };
// One more than the highest: the manual lists every code below it.
constexpr int ExitCodeCount = ExitNoParameters + 1;

struct TArgs {
  QString Port;
  int Baud = 19200;
  int TimeoutS = 10;
  bool Log = false;
  bool Json = false;
  QString Dial;
  QString Command;
  QStringList Rest;
};

// Prints "zemovt-cli: " + the sentence on stderr and gives the exit code back.
int Fail(int code, const QString &sentence);
void Out(const QString &line);
void OutJson(const QJsonValue &v);
// One result per line, or the same as one JSON array.
int PrintResult(const TArgs &a, const QJsonArray &json, const QStringList &lines);
// Decimal, or hexadecimal with 0x or $; an optional minus sign.
bool ParseNumber(const QString &text, int &value);

// Shipped files (default parameters, catalogue) are found beside an installed
// program or, from the build, in the source tree.
TAppPathRoots ToolDataRoots();
