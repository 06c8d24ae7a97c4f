#pragma once
// One link to a controller with what hangs on it: the engine, the live
// device information it fills, the busy display of its jobs and, where
// wanted, the parameter set that takes the received values. The desktop
// program, the command-line tool and the tests build it the same way, and it
// takes everything down in the reverse order.

#include "LinkClock.h"
#include "LinkTimings.h"
#include "model/Parameters.h"

#include <memory>

class IUserPrompts;
class TAppParams;
class TCommunication;
class TLinkPresenter;
class TZEMOInfo;

class TLinkSession {
public:
  TLinkSession(TAppParams &params, IUserPrompts &prompts, const TLinkTimings &timings = {},
               TLinkClock &clock = TLinkClock::System());
  ~TLinkSession();
  TLinkSession(const TLinkSession &) = delete;
  TLinkSession &operator=(const TLinkSession &) = delete;

  TCommunication &Engine() { return *FEngine; }
  TZEMOInfo &DeviceInfo();
  // Received values go to the parameter set from now on; it hands the
  // controller's own values (model, dates, serial number) to the device
  // information. Without it values go to the engine's sink alone.
  TParameters &UseParameters(const TParametersSetup &setup);
  TParameters *Parameters() { return FParameters.get(); }
  // The user changed the settings: the engine takes the link's part of them.
  void SettingsChanged();
  // Whether the parameter set's values are the attached controller's (or,
  // offline, the project's own), as opposed to left from a link that is gone.
  bool ParametersValid() const { return FParametersValid; }

private:
  // The values shown are the controller's only while it can deliver them.
  void FollowLinkState();

  TAppParams &FParams;
  std::unique_ptr<TCommunication> FEngine;
  std::unique_ptr<TLinkPresenter> FPresenter;
  std::unique_ptr<TParameters> FParameters;
  bool FParametersValid = false;
};
