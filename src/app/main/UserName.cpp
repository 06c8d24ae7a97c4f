/*
 * Returns the first non-empty of USERNAME, USER and LOGNAME, or an empty string.
 */
#include "app/main/UserName.h"

#include <QtGlobal>

QString LogonUserName()
{
  QString name = qEnvironmentVariable("USERNAME");
  if (name.isEmpty())
    name = qEnvironmentVariable("USER");
  if (name.isEmpty())
    name = qEnvironmentVariable("LOGNAME");
  return name;
}
