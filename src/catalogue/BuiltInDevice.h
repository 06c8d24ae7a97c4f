#pragma once
// The one device the program knows without its catalogue file: the ZEMO4
// base model with its supply block X30, the main block X1 and the relay
// block X3. It stands in when the file is missing or cannot be used, and it
// is what the shipped catalogue file is made from.

class TConfigDevices;
class TConfigDevice;

class TBuiltInDevice {
public:
  static constexpr const char *Name = "ZEMO4";

  // Appends the device (pins carrying device, block, position and
  // direction, as loaded pins do) and returns it.
  static TConfigDevice *AddTo(TConfigDevices &devices);
};
