#include "app/main/MainContext.h"

#include "app/Busy.h"
#include "app/GuiPrompts.h"
#include "app/main/DemoLine.h"
#include "catalogue/Configuration.h"
#include "comm/Communication.h"
#include "model/Parameters.h"
#include "project/Project.h"

TMainContext::TMainContext(TAppContext &app, const TMainContextOptions &options)
  : FApp(app)
{
  FApp.CreateSettings();
  FBusy = std::make_unique<TBusy>(FApp.Picture(QStringLiteral("quorlogo.png")));
  FPrompts = std::make_unique<TGuiPrompts>(FBusy.get());
  FUsedPrompts = options.Prompts ? options.Prompts : FPrompts.get();
  FConfiguration = std::make_unique<TConfiguration>(FApp.Paths());

  FCommunication = std::make_unique<TCommunication>(Params(), *FUsedPrompts, options.Timings);
  FCommunication->SetLogFolder(FApp.Paths().userDataDir());
  if (options.Demo) {
    // The engine stores the port it opens; the demo line must not become
    // the user's port for the next normal start.
    FStoredPortName = Params().COMPortName();
    FDemo = std::make_unique<TDemoLine>(options.DemoConfig);
    FDemo->Attach(*FCommunication);
  } else {
    // Ports with numbers (Windows) may be stored as a number only.
    QString port = Params().COMPortName();
    if (port.isEmpty() && Params().COMPortNumber() > 0)
      port = QStringLiteral("COM%1").arg(Params().COMPortNumber());
    FCommunication->SetComName(port);
  }

  TParametersSetup setup;
  setup.DefaultFileName = Params().DefaultParamFile();
  const TAppPaths &paths = FApp.Paths();
  setup.FindDataFile = [&paths](const QString &name) { return paths.findDataFile(name); };
  setup.WritableDataDir = paths.userDataDir();
  setup.Prompts = FUsedPrompts;
  setup.FirstArgument = options.FirstArgument;
  FParameters = std::make_unique<TParameters>(setup, FCommunication.get());

  // Received values go to the parameter set, which hands the device's own
  // values on to the engine's live device information.
  FCommunication->SetValueSink(FParameters.get());
  FParameters->SetDeviceInfo(FCommunication->ZEMOInfo());
  FCommunication->SetDeviceInfoRoutedBySink(true);
  FCommunication->ZEMOInfo()->SetDeviceValues(FParameters.get());

  TProjectSetup project;
  project.Catalogue = FConfiguration.get();
  project.Parameters = FParameters.get();
  project.Prompts = FUsedPrompts;
  project.Settings = &Params();
  FProject = std::make_unique<TProject>(project);
  // Connections find the user's names for their pins in the project.
  FParameters->SetConnectionHeaders(FProject.get());
}

TMainContext::~TMainContext()
{
  Shutdown();
  // The parameter set refers to the engine; the engine goes last.
  if (FParameters)
    FParameters->SetConnectionHeaders(nullptr);
  FProject.reset();
  if (FCommunication)
    FCommunication->SetValueSink(nullptr);
  FParameters.reset();
  FCommunication.reset();
  FDemo.reset();
}

void TMainContext::SetMainWindow(QWidget *window)
{
  FPrompts->SetParentWindow(window);
  FBusy->SetMainWindow(window);
}

void TMainContext::Shutdown()
{
  if (FShutDown)
    return;
  FShutDown = true;
  FCommunication->Shutdown();
  if (FDemo)
    Params().SetCOMPortName(FStoredPortName);
}
