/*
 * Keeps the QString as well; what() gets the message converted to UTF-8.
 */
#include "BelBinaryError.h"

EBelBinaryError::EBelBinaryError(const QString &message)
    : std::runtime_error(message.toStdString()), m_Message(message) {}
