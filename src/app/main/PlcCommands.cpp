#include "app/main/PlcCommands.h"

#include "app/main/MainContext.h"
#include "platform/UserPrompts.h"
#include "plc/ProgramTemplate.h"

#include <QDesktopServices>

TPlcCommands::TPlcCommands(TMainContext &context, QObject *parent)
  : QObject(parent)
  , FContext(context)
  , FBaseDirectory(DefaultTemplateBaseDirectory())
  , FOpenFolder([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
}

void TPlcCommands::CreateTemplate()
{
  TTemplateSetup setup;
  setup.BaseDirectory = FBaseDirectory;
  QString error;
  if (!LookUpEnvironment(&FContext.Params(), QString(), setup, &error)) {
    FContext.Prompts().Warning(error);
    return;
  }
  const TTemplateResult result = ::CreateTemplate(FContext.Project(), &FContext.Parameters(), setup);
  if (!result.Ok) {
    FContext.Prompts().Warning(result.Error);
    return;
  }
  if (FOpenFolder)
    FOpenFolder(QUrl::fromLocalFile(result.ProjectDirectory));
}
