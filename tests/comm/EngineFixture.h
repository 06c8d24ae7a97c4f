#pragma once
// The link engine wired to the simulated controller over an in-memory line,
// with timings scaled down so that whole protocol sequences take milliseconds.

#include "ScriptedPrompts.h"
#include "TestWait.h"
#include "comm/Communication.h"
#include "comm/LinkPresenter.h"
#include "comm/MemoryPort.h"
#include "model/ValueSink.h"
#include "platform/AppParams.h"
#include "sim/SimController.h"
#include "sim/SimLine.h"

#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

struct TRecordingSink : IValueSink {
  QList<QPair<int, int>> Values;
  void DeliverValue(int address, int value) override { Values.append({address, value}); }
  int Last(int address) const
  {
    for (auto it = Values.crbegin(); it != Values.crend(); ++it)
      if (it->first == address)
        return it->second;
    return INT_MIN;
  }
  bool Has(int address) const { return Last(address) != INT_MIN; }
};

class EngineFixture : public ::testing::Test {
protected:
  static constexpr double Scale = 0.05;

  void SetUp() override
  {
    // Tests that run several cases set the fixture up again for each.
    Notified.clear();
    SecondSubscriberCalls = 0;
    Prompts = TScriptedPrompts();
    Sink.Values.clear();
    Params = std::make_unique<TAppParams>(Dir.filePath("test.ini"));
    Params->SetCOMPortName("memory");
    TSimConfig config;
    config.LivePeriodMs = 0;
    Line = std::make_unique<TSimLine>(config);
    Sim = &Line->Controller();
    Engine = std::make_unique<TCommunication>(TLinkSettings::From(*Params), MakeTimings(), LinkClock());
    QObject::connect(Engine.get(), &TCommunication::PortConfigured, Engine.get(),
                     [this](const QString &name) { Params->SetCOMPortName(name); });
    Engine->SetValueSink(&Sink);
    Line->Attach(*Engine, "memory");
    Presenter = std::make_unique<TLinkPresenter>(*Engine, Prompts);
    // Two subscribers to the same announcements: every window hears each one.
    QObject::connect(Engine.get(), &TCommunication::StateChanged, [this](TCommunicationState s) { Notified << s; });
    QObject::connect(Engine.get(), &TCommunication::StateChanged, [this] { ++SecondSubscriberCalls; });
  }

  virtual TLinkTimings MakeTimings() const { return TLinkTimings().Scaled(Scale); }
  // The clock the engine runs on; protocol tests that step time give their own.
  virtual TLinkClock &LinkClock() { return TLinkClock::System(); }

  // Another controller on the line; only before the port is first opened.
  void UseSim(TSimConfig config)
  {
    config.LivePeriodMs = 0;
    Line->Replace(config);
    Sim = &Line->Controller();
  }

  void TearDown() override
  {
    Presenter.reset();
    Engine.reset();
    Line.reset();
  }

  // Connecting starts a detection; this waits until it is over and all of its
  // requests have been answered, so that a test's own requests (and the faults
  // meant for them) are the only ones on the line.
  bool OpenAndConnect()
  {
    if (!Engine->OpenPort(true))
      return false;
    return WaitUntil([this] { return Idle(); }, 3000);
  }

  // Runs a job to its end and gives its result (and why it failed).
  static bool Run(TLinkJob *job, int timeoutMs = 20000, QString *failure = nullptr)
  {
    QObject ctx;
    bool ended = false, ok = false;
    QObject::connect(job, &TLinkJob::Finished, &ctx, [&](bool success, const QString &text) {
      ended = true;
      ok = success;
      if (failure)
        *failure = text;
    });
    WaitUntil([&] { return ended; }, timeoutMs);
    return ended && ok;
  }

  bool Idle() const
  {
    return Engine->State() == csCommunication && Engine->QueueCount() == 0 && !Engine->ResponseTimerRunning();
  }

  QTemporaryDir Dir;
  std::unique_ptr<TAppParams> Params;
  TScriptedPrompts Prompts;
  TRecordingSink Sink;
  std::unique_ptr<TSimLine> Line;
  TSimController *Sim = nullptr;
  std::unique_ptr<TCommunication> Engine;
  std::unique_ptr<TLinkPresenter> Presenter;
  QList<TCommunicationState> Notified; // every state announced, stored or not
  int SecondSubscriberCalls = 0;
};
