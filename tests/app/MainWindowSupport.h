#pragma once
#include "TestWait.h"
// The main window over the in-memory simulated controller, with settings and
// data folders of its own and scripted answers instead of message boxes.

#include "app/AppContext.h"
#include "app/main/FileDialogs.h"
#include "app/main/MainContext.h"
#include "app/main/MainForm.h"
#include "app/main/RecentFiles.h"
#include "comm/Communication.h"
#include "platform/UserPrompts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

struct TAnswers : IUserPrompts {
  QList<TPromptButton> Queue;  // answers to questions, in order
  QStringList Questions;
  // Where set, questions are put to it instead (the program's own message
  // boxes), so that a test sees what a real modal window does to the focus.
  IUserPrompts *Real = nullptr;
  QStringList Warnings;
  QStringList Informations;
  void Information(const QString &text) override { Informations << text; }
  void Warning(const QString &text) override { Warnings << text; }
  void Error(const QString &text) override { Warnings << text; }
  TPromptButton Question(const QString &text, const QList<TPromptButton> &buttons, TPromptKind kind) override
  {
    Questions << text;
    if (Real != nullptr)
      return Real->Question(text, buttons, kind);
    return Queue.isEmpty() ? buttons.constLast() : Queue.takeFirst();
  }
  void BusyStart(const QString &, int, int) override {}
  void BusyStep(int) override {}
  void BusyHide() override {}
};

inline bool WaitFor(const std::function<bool()> &condition, int timeoutMs = 5000)
{
  return WaitUntil(condition, timeoutMs);
}

class MainWindowFixture : public ::testing::Test {
protected:
  void SetUp() override
  {
    qputenv("USER", "tester");
    qputenv("USERNAME", "tester");
    TAppPathRoots roots;
    roots.ConfigRoot = Dir.filePath(QStringLiteral("config"));
    roots.UserDataDir = Dir.filePath(QStringLiteral("user"));
    roots.InstalledDataDir = QStringLiteral(ZEMO_BUILD_DATA_DIR);
    roots.SourceDataDir = QStringLiteral(ZEMO_SOURCE_DATA_DIR);
    App = std::make_unique<TAppContext>(roots);
    App->CreateSettings();
    App->Params().SetStartLastOpened(false);
  }

  // demo: the simulated controller is attached; the port opens when the
  // window is shown. Without it the configured port is used.
  void Build(bool show = true, bool demo = true)
  {
    TMainContextOptions options;
    options.Demo = demo;
    options.DemoConfig = DemoConfig;
    options.DemoProject = DemoProject;
    options.DemoConfig.LivePeriodMs = 0;
    // The controller's own waits shrink with the link's.
    options.DemoConfig.EepromWriteMs = 10;
    options.DemoConfig.RestartMs = 25;
    options.Timings = TLinkTimings().Scaled(0.05);
    options.Prompts = &Answers;
    Objects = std::make_unique<TMainContext>(*App, options);
    Form = std::make_unique<TMainForm>(*Objects);
    FileDialogs().SetLastFolder(Dir.filePath(QStringLiteral("docs")));
    QDir().mkpath(LastFolder());
    FileDialogs().SetHook([this](TFileDialogRequest &request) {
      if (!Picked.isEmpty())
        request.SelectedFilter = Picked.takeFirst();
      Requests << request;
      Dialogs << request.Dialog;
      Proposals << request.Proposal;
      return Chosen.isEmpty() ? QString() : Chosen.takeFirst();
    });
    if (show)
      Form->show();
  }

  TCommunication &Engine() { return Objects->Communication(); }
  TFileDialogService &FileDialogs() { return Objects->FileDialogs(); }
  QString LastFolder() { return FileDialogs().LastFolder(); }

  bool WaitConnected()
  {
    return WaitFor([this] {
      return Engine().State() == csCommunication && Engine().ZEMOInfo()->SerialNo() >= 0 && Engine().QueueCount() == 0;
    });
  }

  void TearDown() override
  {
    if (Form)
      Form.reset();
    Objects.reset();
    App.reset();
  }

  QTemporaryDir Dir;
  std::unique_ptr<TAppContext> App;
  std::unique_ptr<TMainContext> Objects;
  std::unique_ptr<TMainForm> Form;
  TAnswers Answers;
  TSimConfig DemoConfig;  // the demo controller Build attaches
  QStringList Chosen;  // files the dialogs "choose", in order
  QStringList Picked;  // filters the user leaves selected, in order; none: the first
  bool DemoProject = false;  // the demo start's own project, as "--demo" makes it
  QList<TFileDialogRequest> Requests;
  QList<TFileDialog> Dialogs;
  QStringList Proposals;
};
