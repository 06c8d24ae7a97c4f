#pragma once
// The one error the tag stream raises: writing something that cannot be
// written (an unregistered derived attribute type, a file that cannot be
// created) or opening a file that cannot be opened. Reading a damaged file is
// not an error; it is a read result.

#include <QString>
#include <stdexcept>

class EBelBinaryError : public std::runtime_error {
public:
  explicit EBelBinaryError(const QString &message);
  QString Message() const { return m_Message; }

private:
  QString m_Message;
};
