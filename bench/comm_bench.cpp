// What the tool itself spends per request, apart from the wire: building the
// frame, recognising the answer, matching it and delivering the values. The
// engine runs against the simulator over the in-memory line with no send gap,
// so the loop measures only processing.
#include "comm/Communication.h"
#include "comm/MemoryPort.h"
#include "model/ValueSink.h"
#include "platform/AppParams.h"
#include "sim/SimController.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Counts deliveries and ignores their arguments; after the round-trip loop, the total becomes the
// "values" counter.
struct TCountingSink : IValueSink {
  long long Count = 0;
  void DeliverValue(int, int) override { ++Count; }
};

void BM_BuildReadFrame(benchmark::State &state)
{
  auto record = TCommRecord::Read(3111, 12);
  TFrameOptions o;
  o.FixedChecksum = false;
  for (auto _ : state)
    benchmark::DoNotOptimize(BuildFrame(*record, o));
}
BENCHMARK(BM_BuildReadFrame);

void BM_RecogniseNormalResponse(benchmark::State &state)
{
  QByteArray frame;
  // The frame is built once outside the loop: a leading 0x02 and four header bytes, twelve
  // four-character groups, then 0x03 and two trailing characters. Every iteration feeds these same
  // bytes.
  frame.append(char(0x02)).append('0').append(char(0)).append('!').append(char(0xFF));
  for (int i = 0; i < 12; ++i)
    frame.append("1A2B");
  frame.append(char(0x03)).append("7F");
  TResponseRecogniser r;
  for (auto _ : state)
    benchmark::DoNotOptimize(r.Feed(frame));
  // The frame is 5 + 12 × 4 + 3 = 56 bytes, so the throughput is iterations × 56 bytes.
  state.SetBytesProcessed(state.iterations() * frame.size());
}
BENCHMARK(BM_RecogniseNormalResponse);

void BM_EngineRoundTrip(benchmark::State &state)
{
  QTemporaryDir dir;
  TAppParams params(dir.filePath("bench.ini"));
  params.SetCOMPortName("memory");
  TLinkTimings timings;
  timings.SendInitial = timings.SendOther = 0; // no designed gap: processing only
  TSimConfig config;
  config.LivePeriodMs = 0;
  TSimController sim(config);
  TCommunication engine(TLinkSettings::From(params), timings);
  TCountingSink sink;
  engine.SetValueSink(&sink);
  // Every port the engine opens is an in-memory port wired to the simulator. Its writes reach the
  // simulator through a queued connection, so the simulator answers only while the event loop
  // runs, and the simulator's transmit feeds bytes straight back into the port.
  engine.SetPortFactory([&sim](const QString &name, QObject *parent) -> TPort * {
    auto *port = new TMemoryPort(name, parent);
    QObject::connect(port, &TMemoryPort::WrittenToPeer, &sim, &TSimController::receive, Qt::QueuedConnection);
    QObject::connect(&sim, &TSimController::transmit, port, &TMemoryPort::FromPeer);
    return port;
  });
  engine.OpenPort(true);
  engine.MultiReadRemove({3170, 3171});

  QEventLoop loop;
  // The loop quits only on an answer whose first index is 3111, so each iteration lasts from the
  // request until that answer arrives.
  QObject::connect(&engine, &TCommunication::ReadAnswered, &loop, [&](const QList<int> &a, const QList<int> &) {
    if (!a.isEmpty() && a.first() == 3111)
      loop.quit();
  });
  for (auto _ : state) {
    engine.ReadIdx(3111, 12);
    // exec blocks until the handler above quits; the queued connection to the simulator needs this
    // event loop to deliver the request.
    loop.exec();
  }
  state.counters["values"] = double(sink.Count);
}
BENCHMARK(BM_EngineRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
  // The application object exists before any benchmark runs, so the engine's event loops and
  // queued connections have an application to work under.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
