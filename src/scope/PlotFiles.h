#pragma once
// Stored plots: the scope dump (a text table with a short header, written by
// the oscilloscope and the command-line recorder and read back by the
// oscilloscope's Import), the chart file (the whole chart: series, colours,
// axes and titles, as JSON) and the series data as XML.

#include "SampleStore.h"

#include <QByteArray>
#include <QString>
#include <vector>

struct TAxisRange {
  double Min = 0;
  double Max = 0;
  bool Auto = false;
  bool operator==(const TAxisRange &o) const { return Min == o.Min && Max == o.Max && Auto == o.Auto; }
};

struct TPlotDocumentSeries {
  QString Title;
  int Color = 0;
  bool Visible = true;
  bool Digital = false;
  std::vector<TPlotPoint> Points;
};

struct TPlotDocument {
  // The plot's name (the dump's first line) and the chart's titles.
  QString Name;
  QString Title;
  QString SubTitle;
  TAxisRange Bottom{0, 10000, false};
  TAxisRange Left{-1000, 1000, false};
  // Whether the file gave the axis ranges.
  bool HasRanges = false;
  std::vector<TPlotDocumentSeries> Series;

  // Every point of the store's series.
  static TPlotDocument FromStore(const TSampleStore &store);
  // The series into the store (its series are replaced).
  void ToStore(TSampleStore &store) const;
};

// What a failed read or write tells the user.
struct TPlotFileResult {
  bool Ok = false;
  QString Error;
};

// The dump: line 0 "QUOR ZEMO Dataplot NAME Rows: N", the title, the X
// column, colours, visibility, axis ranges, a comment, the column titles
// ("ms", the sample number, one per series), then a line per sample. A gap
// is an empty field.
TPlotFileResult WriteScopeDump(const QString &fileName, const TPlotDocument &doc);
TPlotFileResult ReadScopeDump(const QString &fileName, TPlotDocument &doc);
// The dump's header for `rows` data lines (padRows: the count takes its full
// eight places, so it can be rewritten in place) and one data line appended
// to `out` (a NaN y is written as the empty field of a gap).
QByteArray ScopeDumpHead(const TPlotDocument &doc, qsizetype rows, bool padRows);
void AppendScopeDumpRow(QByteArray &out, double x, qsizetype number, const double *ys, size_t count);
// The same, on text already read.
TPlotFileResult ParseScopeDump(const QString &text, TPlotDocument &doc);

TPlotFileResult WriteChartFile(const QString &fileName, const TPlotDocument &doc);
TPlotFileResult ReadChartFile(const QString &fileName, TPlotDocument &doc);

TPlotFileResult WriteSeriesXml(const QString &fileName, const TPlotDocument &doc);
TPlotFileResult ReadSeriesXml(const QString &fileName, TPlotDocument &doc);
