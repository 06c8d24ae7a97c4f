#pragma once
// What every connection of one parameter set shares: the link, the project's
// headers and scope lines, the emergency badge, and the set itself. The
// parameter set owns it and wires it; a pointer left empty means that part
// does not exist (yet).

class ILink;
class IConnectionHeaderSource;
class IScopeLines;
class TParameters;
class TUnsavedMark;
class IChangeRecorder;

// The controller's own multi-read list: writing addresses there defines what
// a read of it returns.
constexpr int ControllerMultiReadAddress = 3300;

// The window that warns while the emergency input is set.
class IEmergencyBadge {
public:
  virtual ~IEmergencyBadge() = default;
  virtual bool IsShown() const = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
};

struct TConnectionContext {
  ILink *Link = nullptr;
  IConnectionHeaderSource *Headers = nullptr;
  IScopeLines *ScopeLines = nullptr;
  IEmergencyBadge *EmergencyBadge = nullptr;
  TParameters *Parameters = nullptr;
  // While set, settings are kept and announced as if the link were offline
  // (used where values are only marked unknown or shaped for a file).
  bool WritesSuppressed = false;
  // Set while a value received from the controller is being applied: what
  // happens to a setting then is the controller's answer, not an edit.
  bool Receiving = false;
  // Raised when the controller takes a change it has not saved yet.
  TUnsavedMark *Unsaved = nullptr;
  // Hears of every edit of a setting and of what became of it.
  IChangeRecorder *Recorder = nullptr;
  // Set while settings are set in bulk for the program's own reasons
  // (defaults, unknown values, test patterns): those are no edits.
  bool NotAnEdit = false;
};
