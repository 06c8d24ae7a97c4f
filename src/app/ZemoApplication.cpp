/*
 * Catches exceptions that escape event delivery and passes their class name and message to the
 * application's handler. A second exception while that handler runs, or no handler at all, ends
 * the program.
 */
#include "app/ZemoApplication.h"

#include <exception>
#include <typeinfo>

#if defined(__GLIBC__) || defined(__APPLE__)
#include <cxxabi.h>
#include <cstdlib>
#endif

namespace {

QString ClassName(const std::exception &e)
{
  // The raw typeid name is kept as a fallback; where the ABI demangler exists it is replaced by
  // the readable name when demangling succeeds.
  QString name = QString::fromLatin1(typeid(e).name());
#if defined(__GLIBC__) || defined(__APPLE__)
  int status = -1;
  char *demangled = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
  if (status == 0 && demangled != nullptr)
    name = QString::fromLatin1(demangled);
  std::free(demangled);
#endif
  return name;
}

} // namespace

TZemoApplication::TZemoApplication(int &argc, char **argv)
  : QApplication(argc, argv)
{
}

bool TZemoApplication::notify(QObject *receiver, QEvent *event)
{
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception &e) {
    Handle(ClassName(e), QString::fromLocal8Bit(e.what()));
  } catch (...) {
    Handle(QStringLiteral("unknown exception"), QStringLiteral("an exception of unknown type"));
  }
  // After an exception the event counts as not handled.
  return false;
}

bool TZemoApplication::Handle(const QString &exceptionClass, const QString &message)
{
  // An exception while the dialog itself runs must not open a second one.
  if (FReporting || !FHandler)
    std::terminate();
  FReporting = true;
  // FReporting is set only while the handler runs, so an exception thrown from inside the handler
  // reaches the std::terminate check above.
  const bool goOn = FHandler(exceptionClass, message);
  FReporting = false;
  return goOn;
}
