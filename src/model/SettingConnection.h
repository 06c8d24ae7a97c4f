#pragma once
// The write-through rule shared by the connections whose settings the user
// edits (analog inputs, valves, ramps, user and secret parameters).
//
// A changed setting is written to the controller and read back at once while
// the link takes writes; the value shown is then the one read back. While a
// block read runs, while an earlier write still waits for its read-back, or
// while the link cannot take writes, a change is only kept and announced.
//
// Each setting also keeps a record of what became of its last change
// (pending, confirmed, differs, kept offline); observers hear of every
// change of a record and may ask for it at any time.

#include "model/Connection.h"
#include "model/VerifiedValue.h"

#include <QHash>
#include <QSet>

#include <functional>

class TSettingConnection : public TConnection {
public:
  using TConnection::TConnection;

  // Set after a write has been queued, cleared by the next setting.
  bool WritePending() const { return FWritePending; }
  // Set while the connection waits for the answers of a block read.
  bool BlockRead() const { return FBlockRead; }
  void SetBlockRead(bool value) { FBlockRead = value; }

  // The record of the setting that announces its value with kind.
  TVerifiedValue Verified(TParamTypes kind) const { return FVerified.value(int(kind)); }
  TVerifyState VerifyState(TParamTypes kind) const { return Verified(kind).State; }
  // Forgets the records: the values have become unknown, and whoever shows
  // them is refreshed as a whole anyway. A write still waiting for its
  // read-back becomes failed (and is told) and stays so, like every failed
  // one, until a read shows what the controller holds.
  void ClearVerified();

protected:
  // Steps of the rule after the previous-value copy has been taken. oldValue
  // and newValue are what is compared (for the dither the controller word);
  // the notification carries noticeKind and noticeValue. A value set again
  // (a read-back, an undo to what is held) is announced too, so that every
  // view shows it. Returns true when the new value was stored.
  // complete false: the value goes into a word whose other parts are not
  // known yet, and writing the word would overwrite them with nonsense.
  // Where write would run, readFirst asks the controller for the word
  // instead; the change stays pending until the connection has written the
  // whole word. Without readFirst (a value that came from the controller
  // itself) the change is only kept and announced.
  bool WriteThrough(int oldValue, int newValue, TParamTypes noticeKind,
                    int noticeValue, const std::function<void()> &store, const std::function<void()> &write,
                    bool complete = true, const std::function<void()> &readFirst = {});

  // One write of value to address and a read of one word from it.
  void WriteAndReadBack(int address, int value);

  // The kind a change of the setting announced as noticeKind is recorded
  // under (settings that share an announcement kind tell themselves apart).
  virtual TParamTypes RecordedKind(TParamTypes noticeKind) const { return noticeKind; }

  // Whether the value being applied came from the controller.
  bool Receiving() const { return FContext.Receiving; }
  // Records and announces a new state of one setting (nothing when the
  // record stays as it is); a controller that took a change raises the
  // unsaved mark.
  void SetVerified(TParamTypes kind, const TVerifiedValue &value);
  // The answer to a change of kind that waited for it: confirmed when it
  // shows what was written, otherwise differs.
  void TakeAnswer(TParamTypes kind, int answer);
  // The record of kind once its value is no longer the one it was about.
  void DropRecord(TParamTypes kind);
  // What a later value from the controller makes of the record of kind.
  void TakeLaterRead(TParamTypes kind, int value);
  // How the controller stores value of kind (the dither rounds to its
  // word); the value itself for most settings.
  virtual int HeldForm(TParamTypes kind, int value) const
  {
    Q_UNUSED(kind);
    return value;
  }
  // The record after a value was kept without being written.
  void TakeKeptValue(TParamTypes kind, int value);
  // An edit of the setting announced as noticeKind that lies outside the
  // setting's range never reaches the controller: it is refused, logged and
  // listed for whoever made it, and the value held is announced again so
  // that a view showing the refused one shows what is held. True when
  // refused.
  bool RefusedOutOfRange(TParamTypes noticeKind, int value, int held);

  bool FWritePending = false;
  // The settings whose writes wait for their read-backs (ptUnknown: a
  // shared word being read first, which holds back every change).
  QSet<int> FPendingKinds;
  bool FBlockRead = false;

private:
  QHash<int, TVerifiedValue> FVerified;
};
