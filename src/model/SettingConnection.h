#pragma once
// The write-through rule shared by the connections whose settings the user
// edits (analog inputs, valves, ramps, user and secret parameters).
//
// A changed setting is written to the controller and read back at once while
// the link takes writes; the value shown is then the one read back. While a
// block read runs, while an earlier write still waits for its read-back, or
// while the link cannot take writes, a change is only kept and announced.

#include "model/Connection.h"

#include <functional>

class TSettingConnection : public TConnection {
public:
  using TConnection::TConnection;

  // Set after a write has been queued, cleared by the next setting.
  bool WritePending() const { return FWritePending; }
  // Set while the connection waits for the answers of a block read.
  bool BlockRead() const { return FBlockRead; }
  void SetBlockRead(bool value) { FBlockRead = value; }

protected:
  // What a setting announces when it is set to the value it already has.
  enum class TSameValueNotice { Never, WhenPending, Always };

  // Steps of the rule after the previous-value copy has been taken. oldValue
  // and newValue are what is compared (for the dither the controller word);
  // the notification carries noticeKind and noticeValue. Returns true when
  // the new value was stored.
  // complete false: the value goes into a word whose other parts are not
  // known yet, and writing the word would overwrite them with nonsense.
  // Where write would run, readFirst asks the controller for the word
  // instead; the change stays pending until the connection has written the
  // whole word. Without readFirst (a value that came from the controller
  // itself) the change is only kept and announced.
  bool WriteThrough(int oldValue, int newValue, TSameValueNotice sameNotice, TParamTypes noticeKind,
                    int noticeValue, const std::function<void()> &store, const std::function<void()> &write,
                    bool complete = true, const std::function<void()> &readFirst = {});

  // One write of value to address and a read of one word from it.
  void WriteAndReadBack(int address, int value);

  bool FWritePending = false;
  bool FBlockRead = false;
};
