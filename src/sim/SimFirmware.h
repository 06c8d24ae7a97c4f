#pragma once
// What a controller's firmware understands, by its generation date. Older
// controllers know only their text menu; the framed protocol, the reset word
// and the EEPROM words came with later firmware.

#include <QDate>

inline QDate SimFramedProtocolSince() { return QDate(2007, 1, 1); }
inline QDate SimResetWordSince() { return QDate(2007, 4, 11); }
inline QDate SimEepromWordsSince() { return QDate(2007, 6, 18); }

// Command words: the start word at 998 arms an EEPROM save, the done word at
// 999 completes it, or restarts the controller when no save was armed.
constexpr int SimEepromStartAddress = 998;
constexpr int SimEepromDoneAddress = 999;
constexpr quint16 SimEepromStartWord = 0x5AA5;
constexpr quint16 SimEepromDoneWord = 0xA55A;
