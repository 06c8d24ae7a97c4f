/*
 * Checks where LogonUserName and UserDisplayName come from. USER is used ahead of LOGNAME and its
 * blanks are trimmed. With all three variables gone on Unix, both fall back to the account entry
 * of the effective user. The display name is then the first comma-separated field of the gecos
 * entry, or the login when that field is empty.
 */
#include "platform/UserName.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

namespace {

// Puts the variables back as they were.
struct TEnvironmentGuard {
  const char *Names[3] = {"USERNAME", "USER", "LOGNAME"};
  QByteArray Values[3];
  bool Set[3] = {};
  TEnvironmentGuard()
  {
    for (int i = 0; i < 3; ++i) {
      Set[i] = qEnvironmentVariableIsSet(Names[i]);
      Values[i] = qgetenv(Names[i]);
    }
  }
  ~TEnvironmentGuard()
  {
    for (int i = 0; i < 3; ++i)
      Set[i] ? qputenv(Names[i], Values[i]) : qunsetenv(Names[i]);
  }
};

TEST(UserName, TheEnvironmentFirstThenTheAccount)
{
  TEnvironmentGuard guard;
  qunsetenv("USERNAME");
  qputenv("USER", "  heinz ");
  qputenv("LOGNAME", "other");
  EXPECT_EQ(LogonUserName(), QStringLiteral("heinz"));
  EXPECT_EQ(UserDisplayName(), QStringLiteral("heinz"));

  qunsetenv("USER");
  qunsetenv("LOGNAME");
#ifdef Q_OS_UNIX
  const passwd *entry = ::getpwuid(::geteuid());
  ASSERT_NE(entry, nullptr);
  const QString login = QString::fromLocal8Bit(entry->pw_name);
  const QString full = QString::fromLocal8Bit(entry->pw_gecos ? entry->pw_gecos : "").section(',', 0, 0).trimmed();
  ASSERT_FALSE(login.isEmpty());
  EXPECT_EQ(LogonUserName(), login);
  EXPECT_EQ(UserDisplayName(), full.isEmpty() ? login : full);
#endif
}

} // namespace
