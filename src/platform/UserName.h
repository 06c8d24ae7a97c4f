#pragma once
// The user running the program: the name that goes into projects (creator
// and changer), reports (author, "User:") and the developer account check.
// The environment's USERNAME, USER or LOGNAME come first, as the logon
// scripts of a site may set them; without any, the operating system's
// account answers.
#include <QString>

// The login name (the developer account check compares it).
QString LogonUserName();

// The name a person reads: the environment's, else the account's full name
// where it has one, else its login name.
QString UserDisplayName();
