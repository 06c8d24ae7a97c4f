#pragma once
// A ramp: rise and fall times for both directions and a distance, in two
// parameter sets. Ramps 0..31 belong to analog inputs 0..31, 32..47 to the
// valves, 48..63 to analog inputs 32..47.

#include "model/SettingConnection.h"

#include <array>

class TRamp : public TSettingConnection {
public:
  static constexpr int SettingCount = 10; // ptAnaRampPu .. ptAnaRampDi2
  using TSettings = std::array<int, SettingCount>;

  TRamp(TConnectionContext &context, int channel);

  QString ClassName() const override { return QStringLiteral("TRamp"); }
  IConnectionHeader *ConnectionHeader() const override;

  static bool IsSettingKind(TParamTypes kind) { return kind >= ptAnaRampPu && kind <= ptAnaRampDi2; }
  int Setting(TParamTypes kind) const;
  // Announces nothing when the value goes to the controller: whoever typed
  // it keeps showing it.
  void SetSetting(TParamTypes kind, int value);

  int PosUp1() const { return Setting(ptAnaRampPu); }
  void SetPosUp1(int v) { SetSetting(ptAnaRampPu, v); }
  int PosDown1() const { return Setting(ptAnaRampPd); }
  void SetPosDown1(int v) { SetSetting(ptAnaRampPd, v); }
  int NegUp1() const { return Setting(ptAnaRampNu); }
  void SetNegUp1(int v) { SetSetting(ptAnaRampNu, v); }
  int NegDown1() const { return Setting(ptAnaRampNd); }
  void SetNegDown1(int v) { SetSetting(ptAnaRampNd, v); }
  int Dist1() const { return Setting(ptAnaRampDi); }
  void SetDist1(int v) { SetSetting(ptAnaRampDi, v); }
  int PosUp2() const { return Setting(ptAnaRampPu2); }
  void SetPosUp2(int v) { SetSetting(ptAnaRampPu2, v); }
  int PosDown2() const { return Setting(ptAnaRampPd2); }
  void SetPosDown2(int v) { SetSetting(ptAnaRampPd2, v); }
  int NegUp2() const { return Setting(ptAnaRampNu2); }
  void SetNegUp2(int v) { SetSetting(ptAnaRampNu2, v); }
  int NegDown2() const { return Setting(ptAnaRampNd2); }
  void SetNegDown2(int v) { SetSetting(ptAnaRampNd2, v); }
  int Dist2() const { return Setting(ptAnaRampDi2); }
  void SetDist2(int v) { SetSetting(ptAnaRampDi2, v); }

  const TSettings &Previous() const { return FPrevious; }

  void ReceiveValue(const TUpdateElement &element) override;
  void ReadAll();
  void Commit();

private:
  TSettings FSettings{};
  TSettings FPrevious{};
};
