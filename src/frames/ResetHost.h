#pragma once
// The window around a frame that offers "reset to unused". Parts of a frame
// that stand for an entry of their own (a user parameter row) take the
// command over while the focus is in them.

#include <functional>

class IResetHost {
public:
  virtual ~IResetHost() = default;
  // From now on the command runs reset (after the window's question) and is
  // enabled as given; an empty reset gives the command back to the window.
  virtual void SetResetTarget(std::function<void()> reset, bool enabled) = 0;
};
