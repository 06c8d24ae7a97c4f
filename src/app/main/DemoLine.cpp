/*
 * Parses the simulator's options for the demo line. A program name is put in front for the parser,
 * and a help request returns false with the help text as the error.
 */
#include "app/main/DemoLine.h"

#include "sim/SimOptions.h"

bool TDemoLine::ParseOptions(const QStringList &args, TSimConfig &config, QString &error)
{
  TSimOptions options;
  QStringList withProgram{QStringLiteral("zemosim")};
  withProgram += args;
  if (!options.parse(withProgram, error))
    return false;
  if (options.Help) {
    error = TSimOptions::helpText();
    return false;
  }
  config = options.Config;
  return true;
}
