#pragma once
// What the link engine takes from the user's settings, as one value: read
// once where the settings live, handed to the engine, and handed again when
// the user changes them. The engine never reads the settings file itself.

#include <QString>

class TAppParams;

struct TLinkSettings {
  // The configured port's system name; empty when none is chosen.
  QString Port;
  // The line rate the engine starts with and restores before it ends.
  int Baud = 19200;
  // Event log and port trace in the log folder.
  bool Log = false;
  // The rate setting sent with a periodic request, in milliseconds.
  int ContinuousRateMs = 0;
  // Keys that open the controller's text menu, and its service level.
  QString LoginCode;
  QString ServiceCode;
  // Whether a silent line is probed for a modem ("AT"); a modem found there
  // holds every request until a call is up.
  bool ModemDetection = false;
  // The modem's dial and hang-up commands ("ATD" + number, "ATH").
  QString DialCommand = QStringLiteral("ATD");
  QString HangupCommand = QStringLiteral("ATH");

  static TLinkSettings From(const TAppParams &params);
};
