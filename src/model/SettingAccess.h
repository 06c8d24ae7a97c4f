#pragma once
// Reaching one editable setting of the parameter set by its kind and channel,
// through the connection that owns it, so that reads and writes take exactly
// the path the editors take (write-through, read-back, shared words).

#include "model/ParamTypes.h"
#include "model/VerifiedValue.h"

#include <QString>
#include <optional>

class TParameters;
class TSettingConnection;

class TSettingAccess {
public:
  // None when the kind is not an editable setting or the channel is out of range;
  // `why` then says which.
  static std::optional<TSettingAccess> Find(TParameters &params, TParamTypes kind, int channel, QString &why);

  int Get() const;
  void Set(int value) const;
  // What became of the last change of the setting.
  TVerifyState State() const;
  // Queues the reads of everything the connection holds (shared words included).
  void ReadAll() const;
  bool IsFlag() const { return FFlag; }

private:
  TParameters *FParams = nullptr;
  TParamTypes FKind = ptUnknown;
  int FChannel = 0;
  bool FFlag = false;
};
