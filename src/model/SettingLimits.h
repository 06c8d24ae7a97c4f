#pragma once
// The one range rule of every setting the user can set: the range its editor
// field allows, within the word the controller keeps it in. Setters, editor
// fields, the command line and parameter-file imports all ask here, so that
// a value shown is a value the controller can hold.

#include "model/ParamTypes.h"

#include <QString>
#include <QStringList>
#include <optional>

struct TSettingRange {
  int Min = 0;
  int Max = 0;
  // 0 stands for "off" besides the range (a valve without dither).
  bool ZeroIsOff = false;
  bool Contains(int value) const { return (value >= Min && value <= Max) || (ZeroIsOff && value == 0); }
  int Cut(int value) const { return value < Min ? Min : (value > Max ? Max : value); }
};

// None for kinds the user does not set.
std::optional<TSettingRange> SettingRange(TParamTypes kind);

// Whether value may be set for kind (true for kinds without a range).
bool InSettingRange(TParamTypes kind, int value);

// "ptAMaxMa(0): 99999 is outside 50 .. 1130."
QString SettingRangeRefusal(TParamTypes kind, int channel, int value);

class TParameterFile;

// Every setting of a parameter file that lies outside its range, one
// refusal each (the dither and resistance words taken apart as the valves
// take them); empty when the whole file may be written.
QStringList OutOfRangeSettings(TParameterFile &file);
