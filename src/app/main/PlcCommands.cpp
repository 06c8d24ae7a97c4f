#include "app/main/PlcCommands.h"

#include "app/main/MainContext.h"
#include "platform/UserPrompts.h"
#include "plc/ProgramTemplate.h"

#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>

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
  TTemplateResult result = ::CreateTemplate(FContext.Project(), &FContext.Parameters(), setup);
  if (result.ProgramDiffers) {
    if (!AskToReplace(result.ProgramFile))
      return;
    setup.ReplaceProgram = true;
    result = ::CreateTemplate(FContext.Project(), &FContext.Parameters(), setup);
  }
  if (!result.Ok) {
    FContext.Prompts().Warning(result.Error);
    return;
  }
  // Without a file manager the user still learns where the program went.
  if (!FOpenFolder || !FOpenFolder(QUrl::fromLocalFile(result.ProjectDirectory)))
    FContext.Prompts().Information(
      tr("The program template %1 is in %2.").arg(result.Name, QDir::toNativeSeparators(result.ProgramFile)));
}

bool TPlcCommands::AskToReplace(const QString &programFile)
{
  // The program may hold the PLC programmer's work of days: the user
  // decides, and No is the answer a hasty Return gives.
  QMessageBox box(QMessageBox::Question, tr("Create Template"),
                  ProgramDiffersText(programFile) + QLatin1Char('\n') + tr("Replace it with the template?"),
                  QMessageBox::Yes | QMessageBox::No, qobject_cast<QWidget *>(parent()));
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}
