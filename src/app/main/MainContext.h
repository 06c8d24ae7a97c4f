#pragma once
// The objects of one run of ZemoVT beyond the application shell: device
// catalogue, link engine, parameter set, project, prompts and busy window,
// the file dialogs, and in demo mode the simulated controller. The context creates them in
// the order they depend on each other and wires them together; the main
// window and the dialogs reach them through it.

#include "app/AppContext.h"
#include "comm/LinkTimings.h"
#include "sim/SimConfig.h"

#include <QString>

#include <memory>

class TBusy;
class TCommunication;
class TConfiguration;
class TDemoLine;
class TFileDialogService;
class TGuiPrompts;
class TLinkSession;
class TParameters;
class TProject;
class IUserPrompts;
class QWidget;

struct TMainContextOptions {
  // Attach the simulated controller instead of the configured port.
  bool Demo = false;
  TSimConfig DemoConfig;
  // With the simulated controller and no project to re-open, a project is
  // made for it as soon as it is detected, so that the first look shows
  // live values (the program's demo start).
  bool DemoProject = false;
  TLinkTimings Timings;
  // The program's first argument (a firmware start writes no default file).
  QString FirstArgument;
  // Answers the questions of the engine, the parameter set and the project
  // instead of message boxes (tests); none: message boxes.
  IUserPrompts *Prompts = nullptr;
};

class TMainContext {
public:
  TMainContext(TAppContext &app, const TMainContextOptions &options = {});
  ~TMainContext();
  TMainContext(const TMainContext &) = delete;
  TMainContext &operator=(const TMainContext &) = delete;

  TAppContext &App() { return FApp; }
  TAppParams &Params() { return FApp.Params(); }
  // Message boxes and the busy window (or the prompts given in the options).
  IUserPrompts &Prompts() { return *FUsedPrompts; }
  TGuiPrompts &GuiPrompts() { return *FPrompts; }
  TBusy &Busy() { return *FBusy; }
  // The file dialogs of every window, with the folder they share.
  TFileDialogService &FileDialogs() { return *FFileDialogs; }
  TConfiguration &Configuration() { return *FConfiguration; }
  TCommunication &Communication();
  TParameters &Parameters();
  TLinkSession &Session() { return *FSession; }
  // The one project of the run: "new" clears it, "open" loads into it.
  TProject &Project() { return *FProject; }
  // Demo mode only.
  TDemoLine *Demo() { return FDemo.get(); }
  bool IsDemo() const { return FDemo != nullptr; }
  bool MakesDemoProject() const { return FDemo != nullptr && FDemoProject; }

  // The main window becomes the parent of message boxes, file dialogs and
  // the busy window.
  void SetMainWindow(QWidget *window);
  // Shuts the link down (logout, rate restored, port closed); once.
  void Shutdown();

private:
  TAppContext &FApp;
  std::unique_ptr<TGuiPrompts> FPrompts;
  IUserPrompts *FUsedPrompts = nullptr;
  std::unique_ptr<TBusy> FBusy;
  std::unique_ptr<TFileDialogService> FFileDialogs;
  std::unique_ptr<TConfiguration> FConfiguration;
  std::unique_ptr<TDemoLine> FDemo;
  std::unique_ptr<TLinkSession> FSession;
  std::unique_ptr<TProject> FProject;
  QString FStoredPortName;
  bool FShutDown = false;
  bool FDemoProject = false;
};
