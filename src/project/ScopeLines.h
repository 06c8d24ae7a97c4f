#pragma once
// The project's oscilloscope lines and, in the same form, its watch list:
// twenty line objects made with the list, of which the first Count are in
// use. Lines beyond Count keep their last settings; whoever adds a line
// fills the next one before raising Count.

#include "model/ParamTypes.h"
#include "model/ShowOnScope.h"

#include <memory>
#include <vector>

class IChangeMarker;

class TScopeLine {
public:
  // The colour value that means "no colour".
  static constexpr int NoColor = 536870911;

  explicit TScopeLine(IChangeMarker *marker = nullptr)
    : FMarker(marker)
  {
  }

  // Every setter reports a change to the project when the value differs.
  TParamTypes ParamType() const { return FParamType; }
  void SetParamType(TParamTypes value);
  int Channel() const { return FChannel; }
  void SetChannel(int value);
  int Color() const { return FColor; }
  void SetColor(int value);
  bool Active() const { return FActive; }
  void SetActive(bool value);
  // The line is the x axis of the scope.
  bool XAxis() const { return FXAxis; }
  void SetXAxis(bool value);

  // All settings of the other line, through the setters.
  void Assign(const TScopeLine &source);
  // The settings a line has when it is made.
  void ResetToInitial();

private:
  template <class T> void Store(T &field, T value);

  IChangeMarker *FMarker;
  TParamTypes FParamType = ptUnknown;
  int FChannel = -1;
  int FColor = NoColor;
  bool FActive = false;
  bool FXAxis = false;
};

class TScopeLines : public IScopeLines {
public:
  static constexpr int Capacity = ScopeLineCapacity;

  explicit TScopeLines(IChangeMarker *marker = nullptr);
  TScopeLines(const TScopeLines &) = delete;
  TScopeLines &operator=(const TScopeLines &) = delete;
  ~TScopeLines() override;

  // 0..Capacity; values outside are clamped. A different count is a change
  // of the project (it decides what the file holds).
  int Count() const override { return FCount; }
  void SetCount(int value);

  // Any of the Capacity lines, also those beyond Count; none outside.
  TScopeLine *Items(int index) const;

  // IScopeLines
  TParamTypes LineKind(int index) const override;
  int LineChannel(int index) const override;
  void AppendLine(TParamTypes kind, int channel) override;
  void RemoveLine(int index) override;

private:
  IChangeMarker *FMarker;
  std::vector<std::unique_ptr<TScopeLine>> FLines;
  int FCount = 0;
};

// The watch window's list of watched values; it behaves like the scope lines.
class TWatchIdxs : public TScopeLines {
public:
  using TScopeLines::TScopeLines;
};
