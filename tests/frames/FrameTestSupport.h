#pragma once
// What the frame tests share: project headers for any pin, a window that
// really has the focus, and a frame with one editable setting.
#include "TestWait.h"
#include "frames/ConnectionFrame.h"
#include "frames/QuorSpinEdit.h"
#include "model/AnalogInput.h"
#include "project/ConnectionHeader.h"

#include <QApplication>
#include <QFormLayout>

#include <map>
#include <memory>
#include <utility>

// The project's headers, one per (type, channel) asked for.
class TTestHeaders : public IConnectionHeaderSource {
public:
  IConnectionHeader *FindConnectionHeader(TConnectionType type, int channel) override
  {
    if (Missing)
      return nullptr;
    auto &slot = FHeaders[{type, channel}];
    if (!slot)
      slot = std::make_unique<TConnectionHeader>(nullptr, type, channel);
    return slot.get();
  }
  TConnectionHeader *Get(TConnectionType type, int channel)
  {
    return static_cast<TConnectionHeader *>(FindConnectionHeader(type, channel));
  }
  // The pins are not part of the project.
  bool Missing = false;

private:
  std::map<std::pair<TConnectionType, int>, std::unique_ptr<TConnectionHeader>> FHeaders;
};

// Shows the widget as the active window, so that focus rules apply as they
// do for a user.
inline bool ShowActive(QWidget &w)
{
  w.show();
  QApplication::setActiveWindow(&w);
  w.activateWindow();
  return WaitUntil([&] { return w.isActiveWindow(); });
}

// The way the richer editors bind a setting: here an analog input's filter.
class TFilterFrame : public TConnectionFrame {
public:
  explicit TFilterFrame(QWidget *parent = nullptr)
    : TConnectionFrame(parent)
  {
    Filter = new TQuorSpinEdit;
    RealDataLayout()->addRow(QStringLiteral("Filter"), Filter);
    BindSetting(
      Filter, ptAnaExp, [this] { return Input()->Filter(); }, [this](int v) { Input()->SetFilter(v); });
  }
  TAnalogInput *Input() const { return static_cast<TAnalogInput *>(Subject()); }
  TQuorSpinEdit *Filter;

protected:
  bool Accepts(TConnection *subject) const override { return dynamic_cast<TAnalogInput *>(subject) != nullptr; }
};
