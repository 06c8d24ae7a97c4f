// Parameter files without a controller: converting between text and binary,
// the standard list, and the test file whose values tell their own place.
#include "CliCommands.h"
#include "model/ParameterFile.h"
#include "model/Parameters.h"

#include <QFileInfo>

namespace {

int Convert(const QStringList &files)
{
  // A parameter file that cannot be found loads as the standard list; a
  // conversion must not pass that off as the user's file.
  if (!QFileInfo(files[0]).isFile())
    return Fail(ExitUsage, QStringLiteral("%1 does not exist.").arg(files[0]));
  TParameterFile file;
  try {
    file.LoadFromFile(files[0]);
  } catch (const EParameterFileError &e) {
    return Fail(ExitUsage, QStringLiteral("%1: %2").arg(files[0], e.Message()));
  }
  try {
    file.SaveToFile(files[1]);
  } catch (const EParameterFileError &e) {
    return Fail(ExitUsage, QStringLiteral("%1: %2").arg(files[1], e.Message()));
  }
  return ExitOk;
}

int Standard(const QString &out)
{
  TParameterFile file;
  file.AssignStandardList();
  try {
    file.SaveToFile(out);
  } catch (const EParameterFileError &e) {
    return Fail(ExitUsage, QStringLiteral("%1: %2").arg(out, e.Message()));
  }
  return ExitOk;
}

int TestFile(const QString &out)
{
  // No default file is needed: the test file overwrites every value.
  TParameters params;
  try {
    params.MakeTestFile(out);
  } catch (const EParameterFileError &e) {
    return Fail(ExitUsage, QStringLiteral("%1: %2").arg(out, e.Message()));
  }
  return ExitOk;
}

} // namespace

int CmdParamFile(const TArgs &a)
{
  if (a.Command == QLatin1String("params-convert")) {
    if (a.Rest.size() != 2)
      return Fail(ExitUsage, "params-convert needs an input and an output file, e.g. params-convert in.txt out.qxf.");
    if (QFileInfo(a.Rest[0]).absoluteFilePath() == QFileInfo(a.Rest[1]).absoluteFilePath())
      return Fail(ExitUsage, "params-convert needs two different files.");
    return Convert(a.Rest);
  }
  if (a.Rest.size() != 1)
    return Fail(ExitUsage, QStringLiteral("%1 needs one output file.").arg(a.Command));
  return a.Command == QLatin1String("params-default") ? Standard(a.Rest[0]) : TestFile(a.Rest[0]);
}
