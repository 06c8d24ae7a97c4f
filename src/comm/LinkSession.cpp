#include "LinkSession.h"

#include "Communication.h"
#include "LinkPresenter.h"
#include "platform/AppParams.h"

TLinkSession::TLinkSession(TAppParams &params, IUserPrompts &prompts, const TLinkTimings &timings,
                           TLinkClock &clock)
    : FParams(params), FEngine(std::make_unique<TCommunication>(TLinkSettings::From(params), timings, clock)),
      FPresenter(std::make_unique<TLinkPresenter>(*FEngine, prompts))
{
  // The port the user settles on is the configured one, also for the next start.
  QObject::connect(FEngine.get(), &TCommunication::PortConfigured, FEngine.get(),
                   [&params](const QString &name) { params.SetCOMPortName(name); });
}

void TLinkSession::SettingsChanged() { FEngine->SetSettings(TLinkSettings::From(FParams)); }

TLinkSession::~TLinkSession()
{
  // The engine says goodbye to the controller while everything it may tell
  // is still there; the parameter set must then not reach a link that is gone.
  FEngine->Shutdown();
  if (FParameters) {
    FEngine->SetValueSink(nullptr);
    FEngine->ZEMOInfo()->SetDeviceValues(nullptr);
    FParameters->SetLink(nullptr);
  }
  FParameters.reset();
  FPresenter.reset();
  FEngine.reset();
}

TZEMOInfo &TLinkSession::DeviceInfo() { return *FEngine->ZEMOInfo(); }

TParameters &TLinkSession::UseParameters(const TParametersSetup &setup)
{
  if (FParameters)
    return *FParameters;
  FParameters = std::make_unique<TParameters>(setup, FEngine.get());
  FEngine->SetValueSink(FParameters.get());
  FParameters->SetDeviceInfo(FEngine->ZEMOInfo());
  FEngine->SetDeviceInfoRoutedBySink(true);
  FEngine->ZEMOInfo()->SetDeviceValues(FParameters.get());
  QObject::connect(FEngine.get(), &TCommunication::EepromSaved, FEngine.get(), [this] {
    if (FParameters)
      FParameters->MarkSavedToEEPROM();
  });
  QObject::connect(FEngine.get(), &TCommunication::StateChanged, FEngine.get(), [this] {
    if (FParameters)
      FollowLinkState();
  });
  FollowLinkState();
  return *FParameters;
}

void TLinkSession::FollowLinkState()
{
  TParameters &parameters = *FParameters;
  const TCommunicationState state = FEngine->State();
  if (FEngine->IsOffline() && FParametersValid && state != csShutdown)
    parameters.Reset(TParameters::UnknownValue);
  switch (state) {
  case csOffline:
    parameters.Reset(-1);
    FParametersValid = true;
    break;
  case csConnected:
  case csCommunication:
  case csSpecialAction:
  case csPeriodical:
    break;
  case csTerminal:
  case csFirmware:
  case csBinaryTransmit:
    parameters.Reset(TParameters::UnknownValue);
    break;
  case csNewDevice:
    FParametersValid = true;
    // Every open editor and view asks for what it shows: nothing it shows
    // was read from this controller yet.
    parameters.AskForRefresh();
    break;
  default:
    FParametersValid = false;
    break;
  }
}
