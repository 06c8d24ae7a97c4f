#pragma once
// The device check: when the attached controller turns out to be another
// than the project's (series or extensions), a desktop alert suggests the
// new-project wizard; a click on its message starts it. Changes before the
// main window is up are checked once it is.

#include <QObject>
#include <QPointer>

#include <functional>

class TAppParams;
class TCommunication;
class TProject;
class TqxDesktopAlert;

class TDeviceCheck : public QObject {
  Q_OBJECT
public:
  struct THooks {
    // True while the wizard is open: its own detection is no change.
    std::function<bool()> WizardOpen;
    // The click on the alert's message.
    std::function<void()> StartNewProject;
  };

  TDeviceCheck(TCommunication &engine, TProject &project, TAppParams &params, THooks hooks, QObject *parent = nullptr);
  ~TDeviceCheck() override;

  // The controller's description changed.
  void Check();
  // The main window is up; true when a change came before and is to be
  // announced again now.
  bool WindowShown();
  // The main window closes: the alert goes, nothing more is checked.
  void Stop();
  TqxDesktopAlert *Alert() const;

private:
  void ShowAlert();

  TCommunication &FEngine;
  TProject &FProject;
  TAppParams &FParams;
  THooks FHooks;
  QPointer<TqxDesktopAlert> FAlert;
  int FVisibleAlerts = 0;
  bool FShown = false;
  bool FChangedBeforeShown = false;
  bool FStopped = false;
};
