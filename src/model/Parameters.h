#pragma once
// The parameter set: owns every connection of the controller, finds them by
// kind and channel, routes every received value to its connection, and moves
// whole parameter sets between the connections and parameter files.

#include "model/AnalogInput.h"
#include "model/ConnectionContext.h"
#include "model/DeviceValues.h"
#include "model/DigitalInput.h"
#include "model/DigitalOutput.h"
#include "model/ParameterFile.h"
#include "model/PceVar.h"
#include "model/PropValve.h"
#include "model/Ramp.h"
#include "model/Supplies.h"
#include "model/UserParameter.h"
#include "model/Vadida.h"
#include "model/VerifiedValue.h"
#include "model/ValueSink.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <climits>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

class IUserPrompts;
class TZEMOInfo;

// The user chose Abort when the default file could not be written: the
// program is to end.
class EStartupAborted : public std::runtime_error {
public:
  EStartupAborted();
};

// Where the default file comes from. The application fills it from the
// settings (DefaultParamFile) and the data folders; the model itself knows
// neither.
struct TParametersSetup {
  // The default file's name as the settings hold it.
  QString DefaultFileName = QStringLiteral("data/default.txt");
  // Finds a data file by that name (empty: not found). None: there is no
  // default file, and every default reads -1.
  std::function<QString(const QString &)> FindDataFile;
  // Where a rebuilt default file is written (a relative name is taken below
  // it, without its leading "data/").
  QString WritableDataDir;
  // Asked when the default file cannot be written; none: ignored.
  IUserPrompts *Prompts = nullptr;
  // The program's first command-line argument: a firmware start ("bsl")
  // writes no default file.
  QString FirstArgument;
};

class TParameters : public IValueSink, public IDeviceValues {
public:
  static constexpr int AnalogInputCount = 48;
  static constexpr int PropValveCount = 16;
  static constexpr int DigitalInputCount = 32;
  static constexpr int FrequencyInputCount = 4;
  static constexpr int DigitalOutputCount = 24;
  static constexpr int RampCount = 64;
  static constexpr int UserParameterCount = 127;
  static constexpr int SecretParameterCount = 100;
  static constexpr int VadidaCount = 50;
  static constexpr int PceVarCapacity = 500;
  // A setting that is not known (yet).
  static constexpr int UnknownValue = INT_MIN;

  // Throws EStartupAborted when the user ends the program because the
  // default file cannot be written.
  explicit TParameters(const TParametersSetup &setup = {}, ILink *link = nullptr);
  ~TParameters() override;
  TParameters(const TParameters &) = delete;
  TParameters &operator=(const TParameters &) = delete;

  // --- wiring (each may be none) ------------------------------------------
  void SetLink(ILink *link) { FContext.Link = link; }
  ILink *Link() const { return FContext.Link; }
  void SetConnectionHeaders(IConnectionHeaderSource *headers) { FContext.Headers = headers; }
  void SetScopeLines(IScopeLines *lines) { FContext.ScopeLines = lines; }
  void SetEmergencyBadge(IEmergencyBadge *badge) { FContext.EmergencyBadge = badge; }
  // Hears of every edit of a setting and of what became of it.
  void SetChangeRecorder(IChangeRecorder *recorder) { FContext.Recorder = recorder; }
  IChangeRecorder *ChangeRecorder() const { return FContext.Recorder; }
  // The live device information that receives the device values.
  void SetDeviceInfo(TZEMOInfo *info) { FDeviceInfo = info; }
  TZEMOInfo *DeviceInfo() const { return FDeviceInfo; }

  // --- files ----------------------------------------------------------------
  TParameterFile &ParamFile() { return FParamFile; }
  const TParameterFile &DefaultFile() const { return FDefaultFile; }
  // The default file's full name (where it was read, or where it was written).
  QString DefaultFileName() const { return FDefaultFileName; }
  // Takes a copy of the file's lines (line 0 without "333"), then ApplyFile.
  void SetParamFile(const TParameterFile &file);

  // --- single objects -------------------------------------------------------
  TSensorSupply *SensorSupply() const { return FSensorSupply.get(); }
  void SetSensorSupply(const TSensorSupply &other) { FSensorSupply->AssignFrom(other); }
  TPowerSupply *PowerSupply() const { return FPowerSupply.get(); }
  void SetPowerSupply(const TPowerSupply &other) { FPowerSupply->AssignFrom(other); }
  TDigitalInput *EmergencyInput() const { return FDigitalInputs[31].get(); }
  void SetEmergencyInput(const TDigitalInput &other) { EmergencyInput()->AssignFrom(other); }

  // --- lookups (none outside the range) ----------------------------------------
  TAnalogInput *GetAnalogInput(int channel) const;
  TPropValve *GetPropValve(int channel) const;
  TRamp *GetRamp(int channel) const;
  // Channels 24..27 give the frequency inputs 0..3.
  TDigitalInput *GetDigitalInput(int channel) const;
  TDigitalOutput *GetDigitalOutput(int channel) const;
  TFrequencyInput *GetFrequencyInput(int index) const;
  TUserParameter *GetUserParameter(int channel) const;
  TSecretParameter *GetSecretParameter(int channel) const;
  TVadida *GetVadida(int channel) const;
  TPceVar *GetPceVar(int index) const;
  int PceVarCount() const { return int(FPceVars.size()); }
  // The plain digital input, also for 24..27.
  TDigitalInput *PlainDigitalInput(int channel) const;
  // Every connection the set owns, in creation order.
  QList<TConnection *> AllConnections() const;

  // --- whole set ----------------------------------------------------------------
  // Loads the working file; its change runs ApplyFile. EParameterFileError
  // propagates (the working file then holds the standard list).
  void LoadFromFile(const QString &fileName);
  // StoreAll, then the working file is saved (binary for ".qxf").
  void SaveToFile(const QString &fileName);
  // Settings from the working file into the connections (written through
  // while the link takes writes).
  void ApplyFile();
  // Settings from the connections into the working file.
  void StoreAll();
  // A new project: defaults for analog inputs, valves, user and secret
  // parameters; digital inputs cleared; ramps unknown (-1).
  void LoadDefaults();
  // Every setting := value, stored into a numbered working file. Never
  // written to the controller: it marks values as unknown.
  void Reset(int value);
  // A file whose every value tells its kind and channel. The controller is
  // not written.
  void MakeTestFile(const QString &fileName);
  // Rebuilds the PLC variables from the list file; a missing file changes
  // nothing.
  void LoadPceVars(const QString &fileName);

  // A controller has been detected: whoever shows a connection reads it
  // anew and draws what arrives.
  void AskForRefresh();

  // Every value received from the controller.
  void Dispatch(int address, int value);
  // A write of address has been queued together with its read-back.
  void ExpectReadBack(int address);
  // Runs an edit that changes the project only, whatever the link could take.
  void EditOffline(const std::function<void()> &edit);

  // Edits refused because they lie outside their setting's range, one
  // sentence each, collected until whoever made them takes them.
  void NoteRefusal(const QString &why) { FRefusals << why; }
  QStringList TakeRefusals() { return std::exchange(FRefusals, {}); }

  // --- names -----------------------------------------------------------------------
  // The header of (type, channel): the parameters' own for user, secret and
  // Vadida parameters, the project's for pins (by its place when one is
  // given); none when there is no such.
  IConnectionHeader *FindHeader(TConnectionType type, int channel, const QString &place = QString()) const;
  // Gives the header the name the user typed and tells the change recorder
  // (names are the user's edits like settings, but only the project keeps
  // them). False when the effective name did not change.
  bool RenameByUser(IConnectionHeader &header, const QString &name);

  // --- EEPROM --------------------------------------------------------------------
  // Set when the controller confirms (or answers) the first written change
  // after the last save; the controller forgets such changes at power-off.
  bool UnsavedToEEPROM() const { return FUnsaved.Unsaved(); }
  // Observers hear every change of the flag.
  TUnsavedMark &UnsavedMark() { return FUnsaved; }
  // The controller has saved its values to its EEPROM.
  void MarkSavedToEEPROM() { FUnsaved.SetUnsaved(false); }
  void DeliverValue(int address, int value) override { Dispatch(address, value); }

  // --- what the device information reads -----------------------------------------
  int UPoti100() const override;
  int UBat100() const override;
  bool DigitalInput(int channel) const override;
  // -1 for a channel without a parameter.
  int SecretParameter(int channel) const override;

private:
  void LoadDefaultFile(const TParametersSetup &setup);
  QString WritableDefaultFile(const TParametersSetup &setup, const QString &name, const QString &found) const;

  void ApplyAnalogInput(TAnalogInput &input, TParameterFile &file);
  void ApplyPropValve(TPropValve &valve, TParameterFile &file);
  void StoreAnalogInput(const TAnalogInput &input);
  void StorePropValve(const TPropValve &valve);
  void StoreRamp(const TRamp &ramp);

  // Keeps writes away from the controller while it lives; settings set
  // meanwhile are no edits of the user.
  class TWriteGuard {
  public:
    explicit TWriteGuard(TConnectionContext &context)
      : FContext(context)
      , FWas(context.WritesSuppressed)
      , FWasNotAnEdit(context.NotAnEdit)
    {
      FContext.WritesSuppressed = true;
      FContext.NotAnEdit = true;
    }
    ~TWriteGuard()
    {
      FContext.WritesSuppressed = FWas;
      FContext.NotAnEdit = FWasNotAnEdit;
    }

  private:
    TConnectionContext &FContext;
    bool FWas;
    bool FWasNotAnEdit;
  };

  TUnsavedMark FUnsaved;
  TConnectionContext FContext;
  TZEMOInfo *FDeviceInfo = nullptr;

  std::vector<std::unique_ptr<TAnalogInput>> FAnalogInputs;
  std::vector<std::unique_ptr<TPropValve>> FPropValves;
  std::vector<std::unique_ptr<TDigitalInput>> FDigitalInputs;
  std::vector<std::unique_ptr<TFrequencyInput>> FFrequencyInputs;
  std::vector<std::unique_ptr<TDigitalOutput>> FDigitalOutputs;
  std::vector<std::unique_ptr<TRamp>> FRamps;
  std::vector<std::unique_ptr<TUserParameter>> FUserParameters;
  std::vector<std::unique_ptr<TSecretParameter>> FSecretParameters;
  std::vector<std::unique_ptr<TVadida>> FVadidas;
  std::vector<std::unique_ptr<TPceVar>> FPceVars;
  std::unique_ptr<TSensorSupply> FSensorSupply;
  std::unique_ptr<TPowerSupply> FPowerSupply;

  TParameterFile FDefaultFile;
  TParameterFile FParamFile;
  QString FDefaultFileName;
  QStringList FRefusals;
  // Read-backs on their way, by address.
  QHash<int, int> FReadBacksDue;
};
