#pragma once
// Whether a connection's main live value is one of the project's scope lines,
// and the toggle behind the "Show On Scope" command of every connection. The
// window layer wraps TShowOnScope in its action; the rules live here.

#include "model/ConnectionType.h"
#include "model/ParamTypes.h"

#include <QString>

constexpr int ScopeLineCapacity = 20;

// The project's scope lines as the toggle needs them.
class IScopeLines {
public:
  virtual ~IScopeLines() = default;
  virtual int Count() const = 0;
  virtual TParamTypes LineKind(int index) const = 0;
  virtual int LineChannel(int index) const = 0;
  // Line Count gets the kind, the channel and "active"; Count grows by one.
  virtual void AppendLine(TParamTypes kind, int channel) = 0;
  // The lines after index move up by one; Count drops by one.
  virtual void RemoveLine(int index) = 0;
};

// The kind a connection of this type puts on the scope; ptUnknown for types
// that have none.
TParamTypes ScopeKindOf(TConnectionType type);
// Whether a scope line of this kind shows a connection of this type.
bool ScopeKindMatches(TConnectionType type, TParamTypes kind);
// The first line showing (type, channel); -1 when none.
int FindScopeLine(const IScopeLines &lines, TConnectionType type, int channel);

class TShowOnScope {
public:
  static QString Caption();
  static QString Hint();
  static constexpr int ImageIndex = 1;
  static inline const QString Category = QStringLiteral("MenuActions");

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value) { FEnabled = value; }
  bool Checked() const { return FChecked; }

  // Adds the connection's line when unchecked (unless the scope is full),
  // removes its first line when checked; then checked tells whether a line
  // shows it. Without a header only the checked state is brought up to date.
  // lines may be none (no project): nothing matches then.
  void Execute(IScopeLines *lines, bool hasHeader, TConnectionType type, int channel);

private:
  bool FEnabled = false;
  bool FChecked = false;
};
