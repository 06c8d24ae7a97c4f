#include "app/main/MainContext.h"

#include "app/Busy.h"
#include "app/GuiPrompts.h"
#include "app/main/DemoLine.h"
#include "app/main/FileDialogs.h"
#include "catalogue/Configuration.h"
#include "comm/Communication.h"
#include "comm/LinkSession.h"
#include "model/Parameters.h"
#include "project/Project.h"

TMainContext::TMainContext(TAppContext &app, const TMainContextOptions &options)
  : FApp(app)
  , FDemoProject(options.DemoProject)
{
  FApp.CreateSettings();
  FBusy = std::make_unique<TBusy>(FApp.Picture(QStringLiteral("quorlogo.png")));
  FPrompts = std::make_unique<TGuiPrompts>(FBusy.get());
  FUsedPrompts = options.Prompts ? options.Prompts : FPrompts.get();
  FFileDialogs = std::make_unique<TFileDialogService>();
  FConfiguration = std::make_unique<TConfiguration>(FApp.Paths());

  FSession = std::make_unique<TLinkSession>(Params(), *FUsedPrompts, options.Timings);
  TCommunication &engine = FSession->Engine();
  engine.SetLogFolder(FApp.Paths().userDataDir());
  if (options.Demo) {
    // The engine stores the port it opens; the demo line must not become
    // the user's port for the next normal start.
    FStoredPortName = Params().COMPortName();
    FDemo = std::make_unique<TDemoLine>(options.DemoConfig);
    FDemo->Attach(engine);
  } else {
    // Ports with numbers (Windows) may be stored as a number only.
    QString port = Params().COMPortName();
    if (port.isEmpty() && Params().COMPortNumber() > 0)
      port = QStringLiteral("COM%1").arg(Params().COMPortNumber());
    engine.SetComName(port);
  }

  TParametersSetup setup;
  setup.DefaultFileName = Params().DefaultParamFile();
  const TAppPaths &paths = FApp.Paths();
  setup.FindDataFile = [&paths](const QString &name) { return paths.findDataFile(name); };
  setup.WritableDataDir = paths.userDataDir();
  setup.Prompts = FUsedPrompts;
  setup.FirstArgument = options.FirstArgument;
  FSession->UseParameters(setup);

  TProjectSetup project;
  project.Catalogue = FConfiguration.get();
  project.Parameters = &Parameters();
  project.Prompts = FUsedPrompts;
  project.Settings = &Params();
  FProject = std::make_unique<TProject>(project);
  // Connections find the user's names for their pins in the project.
  Parameters().SetConnectionHeaders(FProject.get());
}

TMainContext::~TMainContext()
{
  Shutdown();
  // The parameter set refers to the engine; the engine goes last.
  if (FSession && FSession->Parameters())
    FSession->Parameters()->SetConnectionHeaders(nullptr);
  FProject.reset();
  FSession.reset();
  FDemo.reset();
}

TCommunication &TMainContext::Communication() { return FSession->Engine(); }

TParameters &TMainContext::Parameters() { return *FSession->Parameters(); }

void TMainContext::SetMainWindow(QWidget *window)
{
  FPrompts->SetParentWindow(window);
  FFileDialogs->SetParentWindow(window);
  FBusy->SetMainWindow(window);
}

void TMainContext::Shutdown()
{
  if (FShutDown)
    return;
  FShutDown = true;
  Communication().Shutdown();
  if (FDemo)
    Params().SetCOMPortName(FStoredPortName);
}
