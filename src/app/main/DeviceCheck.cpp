/*
 * Compares the attached controller's series and extensions with the project's each time Check is
 * called, and on a mismatch shows one reused desktop alert; a click on its message closes it and
 * calls the StartNewProject hook. A check made before WindowShown is only remembered, and
 * WindowShown hands that back once. FVisibleAlerts counts Execute calls minus Closed signals,
 * clamped at zero.
 */
#include "app/main/DeviceCheck.h"

#include "app/main/DesktopAlert.h"
#include "comm/Communication.h"
#include "platform/AppParams.h"
#include "project/Project.h"

TDeviceCheck::TDeviceCheck(TCommunication &engine, TProject &project, TAppParams &params, THooks hooks, QObject *parent)
  : QObject(parent)
  , FEngine(engine)
  , FProject(project)
  , FParams(params)
  , FHooks(std::move(hooks))
{
}

TDeviceCheck::~TDeviceCheck()
{
  // FAlert is a QPointer, so an alert destroyed elsewhere reads as null here.
  delete FAlert;
}

TqxDesktopAlert *TDeviceCheck::Alert() const
{
  return FAlert;
}

void TDeviceCheck::Check()
{
  // While an alert is visible, repeated changes add no second one.
  if (FVisibleAlerts > 0 || FStopped || (FHooks.WizardOpen && FHooks.WizardOpen()))
    return;
  if (!FShown) {
    FChangedBeforeShown = true;
    return;
  }
  const TZEMOInfo &live = *FEngine.ZEMOInfo();
  // Nothing known yet about the attached controller: nothing to compare.
  if (live.SeriesCode() == bdUnknown)
    return;
  if (FProject.ZEMO().Series() == live.Series() && FProject.ZEMO().Extensions() == live.Extensions())
    return;
  ShowAlert();
}

bool TDeviceCheck::WindowShown()
{
  FShown = true;
  // The flag is read and cleared, so only the first call after an early change returns true.
  const bool pending = FChangedBeforeShown;
  FChangedBeforeShown = false;
  return pending;
}

void TDeviceCheck::Stop()
{
  if (FAlert && FAlert->isVisible())
    FAlert->close();
  FStopped = true;
}

void TDeviceCheck::ShowAlert()
{
  if (!FAlert) {
    // Created without a parent and only once; this object deletes it in its destructor.
    FAlert = new TqxDesktopAlert(nullptr);
    connect(FAlert, &TqxDesktopAlert::MessageClicked, this, [this] {
      FAlert->close();
      if (FHooks.StartNewProject)
        FHooks.StartNewProject();
    });
    connect(FAlert, &TqxDesktopAlert::Closed, this, [this] { FVisibleAlerts = qMax(0, FVisibleAlerts - 1); });
  }
  // Counted before Execute, so a Check during the alert already returns early.
  ++FVisibleAlerts;
  FAlert->Execute(tr("A different ZEMO was detected."),
                  tr("The extension does not match to the current projectfile, you should start the new "
                     "project wizard now (e.g. by clicking this text)."),
                  FParams.Duration() * 1000);
}
