#pragma once
// What the controller's firmware fixes for its commands: the command words of
// the EEPROM save and the reset, and the firmware dates from which a
// controller understands them (older ones are driven through their text menu).

#include <QDate>

#include <array>

// Written to the EEPROM-save start address (998): the next completion word is a save.
constexpr int SaveEEStartWord = 0x5AA5;
// Written to the completion address (999): completes a started save, otherwise
// restarts the controller.
constexpr int SaveEEReadyWord = 0xA55A;

constexpr int BaudRateAddress = 997;
constexpr int SaveEEStartAddress = 998;
constexpr int SaveEEReadyAddress = 999;
// A pair written here selects the transfer mode; a single word is the plain
// value of analog input 0.
constexpr int TransferModeAddress = 400;

// The controller's command words: writes it acts on instead of storing. A
// repeated one acts twice (a second reset, a second rate change, a transfer
// started again), so none is ever sent again by itself; one whose answer is
// lost is reported as unconfirmed. Words is how many values make the write a
// command (0: any number).
struct TCommandWord {
  int Address;
  int Words;
};
constexpr std::array<TCommandWord, 4> CommandWords{{
  {BaudRateAddress, 0}, {SaveEEStartAddress, 0}, {SaveEEReadyAddress, 0}, {TransferModeAddress, 2},
}};

// Whether a write of `count` words from `address` on carries a command word.
constexpr bool IsCommandWrite(int address, int count)
{
  for (const TCommandWord &w : CommandWords) {
    if (w.Words != 0 ? (address == w.Address && count == w.Words)
                     : (address <= w.Address && w.Address < address + count))
      return true;
  }
  return false;
}

// First firmware dates (inclusive) with the framed reset and the framed EEPROM save.
inline QDate ResetWordSince() { return QDate(2007, 4, 11); }
inline QDate SaveEEWordsSince() { return QDate(2007, 6, 18); }

// Keys the text menu understands.
constexpr char KeySave = 'S';
constexpr char KeyReset = 0x12; // Ctrl-R
