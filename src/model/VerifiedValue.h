#pragma once
// What became of the last change of one setting: the record each editable
// setting keeps beside its value, so that every view can show whether the
// controller holds what the user typed.

#include "model/ConnectionType.h"
#include "model/ParamTypes.h"
#include "model/Observer.h"

#include <QString>

enum class TVerifyState {
  vsNone,      // nothing typed since the value came from the controller or a file
  vsPending,   // written; the read-back has not arrived yet
  vsConfirmed, // the read-back equals what was written
  vsDiffers,   // the controller answered another value; both are kept
  vsOffline,   // kept here only: the link could not take the write
  vsAdjusted,  // the controller holds the value as it can store it (rounded)
  vsFailed,    // written, but the link gave up before the read-back came
};

// "pending", "confirmed", ...; "unchanged" for vsNone.
QString VerifyStateWord(TVerifyState state);

struct TVerifiedValue {
  TVerifyState State = TVerifyState::vsNone;
  // What the user set (meaningful from pending on).
  int Written = 0;
  // What the controller answered (confirmed, adjusted and differs).
  int Controller = 0;
  bool operator==(const TVerifiedValue &o) const = default;
};

// The notice observers get when the record of one setting changes. Kind is
// the kind the setting announces its value with.
struct TVerifyNotice {
  TParamTypes Kind = ptUnknown;
  int Channel = 0;
  TVerifiedValue Value;
};

// A name the user gave: the header's type and channel, the pin's place
// (empty for parameters, which have no pin), the names before and after.
struct TRenameNotice {
  TConnectionType Type = ctUndefined;
  int Channel = -1;
  QString Place;
  QString OldName;
  QString NewName;
};

// Told of every edit of a setting (not of values the controller sends, nor
// of settings the program sets in bulk) and of every change of a setting's
// record. An edit is told before its record changes.
class IChangeRecorder {
public:
  virtual ~IChangeRecorder() = default;
  virtual void SettingEdited(TParamTypes kind, int channel, int oldValue, int newValue) = 0;
  // The user renamed a pin or a parameter.
  virtual void NameEdited(const TRenameNotice &rename) = 0;
  virtual void VerifyChanged(const TVerifyNotice &notice) = 0;
};

// Whether the parameter set holds changes the controller has taken but not
// yet saved to its EEPROM. Observers hear every change of the flag (as the
// subject itself).
class TUnsavedMark : public TObservedSubject {
public:
  bool Unsaved() const { return FUnsaved; }
  void SetUnsaved(bool value)
  {
    if (value == FUnsaved)
      return;
    FUnsaved = value;
    NotifySelf();
  }

private:
  bool FUnsaved = false;
};
