#pragma once
// What the controller's firmware fixes for its commands: the command words of
// the EEPROM save and the reset, and the firmware dates from which a
// controller understands them (older ones are driven through their text menu).

#include <QDate>

// Written to the EEPROM-save start address (998): the next completion word is a save.
constexpr int SaveEEStartWord = 0x5AA5;
// Written to the completion address (999): completes a started save, otherwise
// restarts the controller.
constexpr int SaveEEReadyWord = 0xA55A;

constexpr int BaudRateAddress = 997;
constexpr int SaveEEStartAddress = 998;
constexpr int SaveEEReadyAddress = 999;

// First firmware dates (inclusive) with the framed reset and the framed EEPROM save.
inline QDate ResetWordSince() { return QDate(2007, 4, 11); }
inline QDate SaveEEWordsSince() { return QDate(2007, 6, 18); }

// Keys the text menu understands.
constexpr char KeySave = 'S';
constexpr char KeyReset = 0x12; // Ctrl-R
