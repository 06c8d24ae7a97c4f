#pragma once
// A proportional valve output: dither, current limits, coil resistance and
// the coil arrangement, written through to the controller; current control
// and normal dither as one bit per valve in secret parameters 40 and 43; live
// currents and set points; error flags.
//
// Valves come in pairs (2k, 2k+1) that share controller words: the coil
// resistances sit in one word (high byte: the even valve), and a twin coil
// always spans both valves of a pair.
//
// An edit that goes into a shared word whose other parts are not known yet
// (the other dither half, the partner's resistance, the other valves' bits)
// first reads the word; the edit stays pending, and the whole word is
// written when it arrives.

#include "model/SettingConnection.h"

#include <array>
#include <cstdint>
#include <functional>

class TRamp;
class TSecretParameter;

// A valve type's default settings, applied in this order.
struct TValveType {
  const char *Text;
  int DitherAmpl;
  int DitherFreq;
  int IMax;
  int IMin;
  int IPrep;
  int Resistance;
  bool TwinCoil;
  bool PWM;
};

class TPropValve : public TSettingConnection {
public:
  static constexpr int RangeErrorFlag = 16;
  static constexpr int CableBreakFlag = 2;
  static constexpr int ShortCircuitFlag = 4;
  static constexpr int PWMSecretChannel = 40;
  static constexpr int NormalDitherSecretChannel = 43;
  static constexpr int TwinCoilWord = 257;

  struct TSettings {
    int DitherAmpl = 0;
    int DitherFreq = 0;
    int IMax = 0;
    int IMin = 0;
    int IPrep = 0;
    int Resistance = 0;
    std::uint16_t PairWord = 0;
    bool TwinCoil = false;
    bool ActivePLC = false;
    bool PWM = false;
    bool NormalDither = false;
  };

  TPropValve(TConnectionContext &context, int channel);

  QString ClassName() const override { return QStringLiteral("TPropValve"); }
  IConnectionHeader *ConnectionHeader() const override;

  // The controller's dither word: half the amplitude in the high byte, the
  // period in milliseconds in the low byte; 0 while the frequency is 0.
  static int DitherWord(int ampl, int freq);
  static void DecodeDither(int word, int &ampl, int &freq);
  int DitherWord() const { return DitherWord(FS.DitherAmpl, FS.DitherFreq); }

  // Valve c has ramp c + 32.
  static int RampChannel(int channel) { return channel + FirstValveRamp; }
  static constexpr int FirstValveRamp = 32;
  // None outside a parameter set.
  TRamp *Ramp() const;
  // The second valve of a twin-coil pair is driven by the first: it has no
  // settings and no ramp of its own.
  bool IsTwinCoilSecond() const { return FS.TwinCoil && (Channel() & 1) != 0; }

  // The valve types whose defaults can be applied.
  static const std::array<TValveType, 8> &ValveTypes();
  // Sets the type's defaults through the setters: dither amplitude and
  // frequency, the three currents, resistance, twin coil, current control.
  void ApplyValveType(const TValveType &type);
  // Firmware generated before 16 December 2007 cannot switch current
  // control or normal dither; unknown firmware is taken as newer.
  bool CanSwitchCurrentControl() const;

  // The valve type chosen by the user (the header's CType); 0 without header.
  int PropType() const;
  void SetPropType(int value);

  int DitherAmpl() const { return FS.DitherAmpl; }
  void SetDitherAmpl(int value);
  int DitherFreq() const { return FS.DitherFreq; }
  void SetDitherFreq(int value);
  int IMax() const { return FS.IMax; }
  void SetIMax(int value) { SetCurrent(ptAMaxMa, FS.IMax, FPrevious.IMax, value); }
  int IMin() const { return FS.IMin; }
  void SetIMin(int value) { SetCurrent(ptAMinMa, FS.IMin, FPrevious.IMin, value); }
  int IPrep() const { return FS.IPrep; }
  void SetIPrep(int value) { SetCurrent(ptAIprMa, FS.IPrep, FPrevious.IPrep, value); }
  int Resistance() const { return FS.Resistance; }
  void SetResistance(int value);
  bool TwinCoil() const { return FS.TwinCoil; }
  void SetTwinCoil(bool value);
  bool ActivePLC() const { return FS.ActivePLC; }
  void SetActivePLC(bool value);
  bool PWM() const { return FS.PWM; }
  void SetPWM(bool value);
  bool NormalDither() const { return FS.NormalDither; }
  void SetNormalDither(bool value);

  // Live values.
  int SetPointCurrent() const { return FSetPointCurrent; }
  void SetSetPointCurrent(int value) { SetLive(ptCurrSetP, FSetPointCurrent, value); }
  int MeasuredCurrent() const { return FMeasuredCurrent; }
  void SetMeasuredCurrent(int value) { SetLive(ptCurrMeas, FMeasuredCurrent, value); }
  int SetPointPercent() const { return FSetPointPercent; }
  void SetSetPointPercent(int value) { SetLive(ptPvSetpointPercent, FSetPointPercent, value); }
  int OverridePercent() const { return FOverridePercent; }
  void SetOverridePercent(int value) { SetLive(ptPvOverridePercent, FOverridePercent, value); }
  int SetPointActual() const { return FSetPointActual; }
  void SetSetPointActual(int value) { SetLive(ptPvSetPointOverRideRamp, FSetPointActual, value); }

  // The resistance word shared with the partner valve.
  std::uint16_t PairWord() const { return FS.PairWord; }
  int ErrorFlags() const { return FErrorFlags; }
  int PartnerChannel() const { return Channel() ^ 1; }
  const TSettings &Previous() const { return FPrevious; }

  void ReceiveValue(const TUpdateElement &element) override;

protected:
  // The dither halves as their word brings them back.
  int HeldForm(TParamTypes kind, int value) const override;

public:
  QList<int> PolledAddresses() const override;
  void ReadAll();
  void Commit();

private:
  // Shared words this valve waits for because an edit went into them.
  enum TAwaitedWord : unsigned { awDither = 1, awPairWord = 2, awPWM = 4, awNormalDither = 8 };

  TPropValve *Partner() const;
  TSecretParameter *SecretParameter(int secretChannel) const;
  void SetDitherHalf(int &field, int &previous, TParamTypes kind, int value);
  void SetCurrent(TParamTypes kind, int &field, int &previous, int value);
  void SetLive(TParamTypes kind, int &field, int value);
  // Sets or clears this valve's bit of a known secret parameter through that
  // parameter's own rule; returns whether it queued a write.
  bool UpdateSecretBit(int secretChannel, bool on);
  void SetSecretFlag(TParamTypes kind, bool &field, bool &previous, bool value, int secretChannel,
                     TAwaitedWord awaited);
  void SetErrorFlag(int flag, bool on);

  // The read that replaces the write while the word's other parts are not
  // known; none for values that came from the controller.
  std::function<void()> ReadWordFirst(TAwaitedWord word, int address);
  // Whether an edit joins the wait for a word that is being read already.
  bool JoinAwaitedWord(TAwaitedWord word, TPropValve *partner = nullptr);
  // A part of an awaited word that is still unknown takes the controller's.
  void TakeIfUnknown(int &field, int &previous, TParamTypes kind, int value);
  // Writes the word with the edits in it, unless the controller holds it
  // already; returns whether it did.
  bool WriteWholeWord(int address, int received, int combined);

  void ReceiveDither(int word);
  void ReceiveSecretBit(int secretChannel, TAwaitedWord awaited, bool bit);
  void ReceivePairWord(TParamTypes kind, int value, TPropValve *partner);
  void ReceiveAwaitedPairWord(std::uint16_t word, TPropValve *partner);
  void SetSecretBlockRead(bool on);

  TSettings FS;
  TSettings FPrevious;
  int FSetPointCurrent = 0;
  int FMeasuredCurrent = 0;
  int FSetPointPercent = 0;
  int FOverridePercent = 0;
  int FSetPointActual = 0;
  int FErrorFlags = 0;
  unsigned FAwaited = 0;
  // A value from the controller is being applied: it is never the reason to
  // read a word first.
  bool FReceiving = false;
};
