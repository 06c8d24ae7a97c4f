#pragma once
// A PLC program image on its way to the controller is checked, and confirmed
// by the user, before the link is touched: by the command that starts the
// transfer, not by the transfer job (a job never asks). The job reads the
// head again and refuses a file that has turned bad meanwhile.

#include <QString>

class IUserPrompts;

// A program image is at least this long and a whole number of units.
constexpr int PlcImageMinimumSize = 16384;
constexpr int PlcImageSizeUnit = 256;

struct TPlcImageHead {
  // Why the file cannot be a program image (the user's message); empty when it can.
  QString Problem;
  // Marked empty: sending it clears the controller's program.
  bool Empty = false;
  QString Project;
  QString Resource;
};

TPlcImageHead ReadPlcImageHead(const QString &fileName);

// Tells the file's problem, or asks whether to send it (to clear the program
// for an empty image); true when the user agreed.
bool ConfirmPlcImage(const QString &fileName, IUserPrompts &prompts);
