#pragma once
// The login name of the user running the program (creator and changer of
// projects, the developer account check).
#include <QString>

QString LogonUserName();
