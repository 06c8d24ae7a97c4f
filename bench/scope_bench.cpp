// The oscilloscope over an hour: 20 values every 20 ms (180,000 packets, 3.6
// million points) go through the real packet handler into the sample store,
// and the real chart (offscreen) draws them. Measured: the redraw with the
// 10-second window following the data (every 100th packet), the redraw with
// the whole hour in view, and the process's peak memory. No sleeping: the
// hour passes as fast as the handler runs.
#include "comm/Communication.h"
#include "monitor/ScopeChart.h"
#include "scope/ScopeAcquisition.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sys/resource.h>
#include <time.h>

namespace {

constexpr int Values = 20;
constexpr int Packets = 180000;

double Median(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The time this thread had the processor: on a machine shared with other
// work, wall time measures the neighbours as much as the chart.
double ThreadCpuMs()
{
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double PeakMb()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

void PutHex(char *at, int word)
{
  static const char digits[] = "0123456789ABCDEF";
  const unsigned w = unsigned(word) & 0xFFFF;
  for (int k = 0; k < 4; ++k)
    at[k] = digits[(w >> (12 - 4 * k)) & 0xF];
}

} // namespace

int main(int argc, char **argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TCommunication engine(TLinkSettings{});
  TScopeAcquisition run(engine);

  // Eighteen analog values and two digital inputs, as a full scope would have.
  std::vector<TPlotEntry> entries;
  for (int i = 0; i < Values; ++i) {
    TPlotEntry e;
    const bool digital = i >= Values - 2;
    e.Value = digital ? TScopeEntry{3170, i - (Values - 2), ptDigIn} : TScopeEntry{2000 + i, i, ptAnaRaw};
    e.Title = QStringLiteral("Value %1").arg(i);
    e.Color = (i * 0x3A5F1B) & 0xFFFFFF;
    entries.push_back(e);
  }
  run.Prepare(entries);

  TScopeChart chart;
  chart.resize(1280, 720);
  chart.show();
  chart.SetStore(&run.Store());
  chart.SetLive(true);
  chart.RefreshAndReplot(true);

  QByteArray packet(4 + 1 + 4 * Values + 3, '0');
  packet[0] = 0x02;
  packet[1] = packet[2] = packet[3] = 'M';
  packet[4] = 2; // 20 ms
  packet[5 + 4 * Values] = 0x03;
  packet[6 + 4 * Values] = 'A';
  packet[7 + 4 * Values] = 'B';

  std::vector<double> follow, followCpu;
  QElapsedTimer t;
  QElapsedTimer total;
  total.start();
  for (int n = 0; n < Packets; ++n) {
    for (int j = 0; j < Values; ++j) {
      const int word = j >= Values - 2 ? ((n / (25 + j)) & 1 ? 0xFFFF : 0)
                                       : int(800 * std::sin(n / (50.0 + 13 * j)) + (n * 7919 + j * 104729) % 41 - 20);
      PutHex(packet.data() + 5 + 4 * j, word);
    }
    run.HandlePacket(packet);
    if (n % 100 == 99) {
      t.start();
      const double cpu = ThreadCpuMs();
      chart.RefreshAndReplot(true);
      follow.push_back(t.nsecsElapsed() / 1e6);
      followCpu.push_back(ThreadCpuMs() - cpu);
    }
  }
  const double feedS = total.elapsed() / 1000.0;

  chart.SetLive(false);
  // Each whole-hour redraw takes the reduction anew (the range moves by a
  // millisecond), as it would while the plot goes on in that view.
  std::vector<double> whole, reduction, wholeCpu;
  const double hour = run.Store().At(0).Samples.MaxX();
  for (int i = 0; i < 21; ++i) {
    chart.xAxis->setRange(0, hour + (i % 2));
    t.start();
    const double cpu = ThreadCpuMs();
    chart.Refresh();
    reduction.push_back(t.nsecsElapsed() / 1e6);
    chart.replot(QCustomPlot::rpImmediateRefresh);
    whole.push_back(t.nsecsElapsed() / 1e6);
    wholeCpu.push_back(ThreadCpuMs() - cpu);
  }

  const double followMedian = Median(follow);
  const double followWorst = follow.empty() ? 0 : *std::max_element(follow.begin(), follow.end());
  const double wholeMedian = Median(whole);
  std::printf("packets=%d points=%lld store_mb=%.1f fed_in_s=%.1f follow_replots=%zu whole_replots=%zu "
              "whole_reduction_median_ms=%.2f follow_cpu_median_ms=%.2f whole_cpu_median_ms=%.2f\n",
              Packets, (long long)(run.Store().Count()) * run.Store().At(0).Samples.Count(),
              run.Store().MemoryBytes() / 1048576.0, feedS, follow.size(), whole.size(), Median(reduction),
              Median(followCpu), Median(wholeCpu));
  std::printf("follow_median_ms=%.2f follow_worst_ms=%.2f whole_median_ms=%.2f peak_mb=%.1f\n", followMedian,
              followWorst, wholeMedian, PeakMb());
  return 0;
}
