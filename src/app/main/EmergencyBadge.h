#pragma once
// The emergency-stop badge of the main window: the parameter set reports the
// emergency input whenever digital inputs arrive; the badge is shown at the
// top right of the work area while the input is set and the window is up.

#include "model/ConnectionContext.h"

#include <QPointer>

class QMdiArea;
class QWidget;
class TErrors;
class TParameters;

class TEmergencyBadge : public IEmergencyBadge {
public:
  // Registers itself with the parameter set, and leaves it when it goes.
  TEmergencyBadge(QWidget &window, QMdiArea &area, TParameters &parameters);
  ~TEmergencyBadge() override;
  TEmergencyBadge(const TEmergencyBadge &) = delete;
  TEmergencyBadge &operator=(const TEmergencyBadge &) = delete;

  bool IsShown() const override;
  void Show() override { Update(); }
  void Hide() override { Update(); }

  // Shown or hidden as the input and the window are.
  void Update();
  // Follows the window when it moves or changes its size.
  void Position();
  // The window closes: the badge goes with it whatever the input says.
  void Withdraw();
  TErrors *Widget() const;

private:
  QWidget &FWindow;
  QMdiArea &FArea;
  TParameters &FParameters;
  QPointer<TErrors> FErrors;
};
