// Ends badly on purpose: tests_app_crasher <mode> <report folder>
// modes: segv, abort, throw, fatal. Installs the crash handler first, with
// a device report, as the program does.
#include "platform/CrashHandler.h"

#include <QtGlobal>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

int main(int argc, char **argv)
{
  if (argc < 3)
    return 2;
  TCrashHandler::TConfig config;
  config.ReportFolder = QString::fromLocal8Bit(argv[2]);
  config.Version = QStringLiteral("9.8.7.6");
  config.Revision = 174;
  TCrashHandler::Install(config);
  TCrashHandler::SetDeviceReportProvider([] { return QStringLiteral("device            : ZEMO4 helper\r\nserial no         : 4711"); });

  const char *mode = argv[1];
  if (std::strcmp(mode, "segv") == 0) {
    // An address the compiler cannot see through.
    int *volatile nowhere = reinterpret_cast<int *>(std::strtoull("0", nullptr, 10));
    *nowhere = 1;
  } else if (std::strcmp(mode, "abort") == 0) {
    std::abort();
  } else if (std::strcmp(mode, "throw") == 0) {
    throw std::runtime_error("boom from the helper");
  } else if (std::strcmp(mode, "fatal") == 0) {
    qFatal("fatal from the helper");
  }
  return 0;
}
