/*
 * Finds the user's name in USERNAME, USER or LOGNAME first. Otherwise, on Unix, it reads the
 * password entry of the effective user; elsewhere that fallback gives empty names.
 */
#include "platform/UserName.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

QString EnvironmentName()
{
  // The first of these that is not blank wins, trimmed.
  for (const char *variable : {"USERNAME", "USER", "LOGNAME"}) {
    const QString value = qEnvironmentVariable(variable).trimmed();
    if (!value.isEmpty())
      return value;
  }
  return QString();
}

struct TAccount {
  QString Login;
  QString FullName;
};

TAccount Account()
{
  TAccount account;
#ifdef Q_OS_UNIX
  // Without a password entry, both names stay empty.
  if (const passwd *entry = ::getpwuid(::geteuid())) {
    account.Login = QString::fromLocal8Bit(entry->pw_name);
    // The comment field: the full name, then room, phones, each after a comma.
    if (entry->pw_gecos)
      account.FullName = QString::fromLocal8Bit(entry->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
  }
#endif
  return account;
}

} // namespace

QString LogonUserName()
{
  const QString name = EnvironmentName();
  return name.isEmpty() ? Account().Login : name;
}

QString UserDisplayName()
{
  const QString name = EnvironmentName();
  if (!name.isEmpty())
    return name;
  const TAccount account = Account();
  // When the full name is empty, for example when the comment field has none, the login name is
  // returned.
  return account.FullName.isEmpty() ? account.Login : account.FullName;
}
