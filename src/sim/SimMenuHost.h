#pragma once
// What the text menu needs of the controller it runs on.

#include "SimConfig.h"

class ISimMenuHost {
public:
  virtual ~ISimMenuHost() = default;
  virtual const TSimConfig &config() const = 0;
  virtual quint16 word(int address) const = 0;
  virtual void setWord(int address, quint16 value) = 0;
  // Copies the parameters to the EEPROM, from where a restart takes them.
  virtual void saveEeprom() = 0;
  // Restarts the controller; its menu is logged out afterwards.
  virtual void restart() = 0;
};
