#pragma once
// Whoever keeps the "something changed since the last save" state of a
// project. Modules, headers and scope lines report their changes here; the
// pointer may be none (a header made outside a project).

class IChangeMarker {
public:
  virtual ~IChangeMarker() = default;
  virtual void MarkChanged() = 0;
};
