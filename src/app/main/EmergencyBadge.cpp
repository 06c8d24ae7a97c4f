/*
 * Keeps the emergency badge window in step with the parameter set's emergency input. Update
 * creates the badge on first use and shows it only while the input is set and the main window is
 * visible; Position places it against the work area's screen rectangle. The object registers with
 * the parameters on construction and unregisters on destruction.
 */
#include "app/main/EmergencyBadge.h"

#include "app/main/DesktopAlert.h"
#include "model/Parameters.h"

#include <QMdiArea>
#include <QStyle>

TEmergencyBadge::TEmergencyBadge(QWidget &window, QMdiArea &area, TParameters &parameters)
  : FWindow(window)
  , FArea(area)
  , FParameters(parameters)
{
  FParameters.SetEmergencyBadge(this);
}

TEmergencyBadge::~TEmergencyBadge()
{
  FParameters.SetEmergencyBadge(nullptr);
  delete FErrors;
}

bool TEmergencyBadge::IsShown() const
{
  return FErrors && FErrors->isVisible();
}

TErrors *TEmergencyBadge::Widget() const
{
  return FErrors;
}

void TEmergencyBadge::Update()
{
  if (!FErrors)
    FErrors = new TErrors(FWindow.style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(24, 24), &FWindow);
  const TDigitalInput *input = FParameters.EmergencyInput();
  const bool on = input && input->Value();
  if (on && FWindow.isVisible()) {
    FErrors->show();
    Position();
  } else {
    FErrors->hide();
  }
}

void TEmergencyBadge::Position()
{
  if (!FErrors || !FErrors->isVisible())
    return;
  // The work area's own origin mapped to screen coordinates.
  const QRect area(FArea.mapToGlobal(QPoint(0, 0)), FArea.size());
  FErrors->PlaceAt(area, FWindow.frameGeometry().top());
}

void TEmergencyBadge::Withdraw()
{
  if (FErrors)
    FErrors->hide();
}
