/*
 * Writes a running plot to a dump file in pieces. Begin writes the header for the store's series
 * with a padded row count of zero. A coarse 2 s timer then calls Append, which rewrites that count
 * in place and adds the rows that every series now holds. End writes the last rows and closes the
 * file. Files are named by their start time, and Rotate deletes the oldest until ten remain.
 */
#include "ScopeAutosave.h"

#include "PlotFiles.h"

#include <QDateTime>
#include <QDir>
#include <algorithm>
#include <limits>

namespace {
const QString Prefix = QStringLiteral("scope-autosave-");
const QString Suffix = QStringLiteral(".csv");
} // namespace

TScopeAutosave::TScopeAutosave(QObject *parent) : QObject(parent)
{
  FTimer.setInterval(IntervalMs);
  FTimer.setTimerType(Qt::CoarseTimer);
  connect(&FTimer, &QTimer::timeout, this, &TScopeAutosave::Append);
}

TScopeAutosave::~TScopeAutosave() { End(); }

QStringList TScopeAutosave::Files() const
{
  if (FFolder.isEmpty())
    return {};
  // Only names that match prefix*suffix are listed, sorted by name, and then turned into full
  // paths.
  QStringList files = QDir(FFolder).entryList({Prefix + QLatin1Char('*') + Suffix}, QDir::Files, QDir::Name);
  for (QString &f : files)
    f = QDir(FFolder).filePath(f);
  return files;
}

void TScopeAutosave::Rotate()
{
  // The names carry their start time: name order is age order.
  const QStringList files = Files();
  // With 13 files, the first three by name are removed. Rotate runs after the new file exists, so
  // the new file counts among the ten kept.
  for (qsizetype i = 0; i + Keep < files.size(); ++i)
    QFile::remove(files[i]);
}

bool TScopeAutosave::Begin(const TSampleStore &store, const QString &name, const QString &title)
{
  // A run that is still open is finished first, including its last rows.
  End();
  if (FFolder.isEmpty() || !QDir().mkpath(FFolder))
    return false;
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
  QString path = QDir(FFolder).filePath(Prefix + stamp + Suffix);
  // Starts within the same millisecond get -1, -2 and so on instead of sharing a file.
  for (int n = 1; QFile::exists(path); ++n)
    path = QDir(FFolder).filePath(Prefix + stamp + QLatin1Char('-') + QString::number(n) + Suffix);
  FFile.setFileName(path);
  if (!FFile.open(QIODevice::ReadWrite | QIODevice::Truncate))
    return false;
  FStore = &store;
  FRows = 0;
  TPlotDocument doc;
  doc.Name = name;
  doc.Title = title;
  for (const auto &s : store.Series())
    doc.Series.push_back({s->Title, s->Color, s->Visible, s->Digital, {}});
  // Padding the count to eight places lets Append rewrite it without moving the rest of the file.
  // Only the first line is kept, as the template for those rewrites.
  const QByteArray head = ScopeDumpHead(doc, 0, true);
  FFile.write(head);
  FFile.flush();
  FHead0 = head.left(head.indexOf('\n') + 1);
  FName = name;
  Rotate();
  FTimer.start();
  return true;
}

bool TScopeAutosave::Append()
{
  if (!FFile.isOpen() || !FStore)
    return false;
  const auto &series = FStore->Series();
  qsizetype rows = std::numeric_limits<qsizetype>::max();
  // Rows are written only up to the shortest series, so no column is left missing.
  for (const auto &s : series)
    rows = std::min(rows, s->Samples.Count());
  if (series.empty() || rows <= FRows)
    return true;
  // The count first: a file cut short by a crash then claims rows it lacks,
  // which a reader takes as the end of the data; the opposite would make
  // the whole file unreadable.
  QByteArray line0 = FHead0;
  const qsizetype at = line0.lastIndexOf("Rows: ") + 6;
  // The count written is rows + 1, left-justified in the eight padded places: 120 rows give 121
  // followed by five spaces.
  line0.replace(at, 8, QByteArray::number(qlonglong(rows + 1)).leftJustified(8, ' '));
  const qint64 end = FFile.size();
  bool ok = FFile.seek(0) && FFile.write(line0) == line0.size() && FFile.seek(end);
  QByteArray text;
  std::vector<double> ys(series.size());
  for (qsizetype i = FRows; i < rows; ++i) {
    for (size_t k = 0; k < series.size(); ++k)
      ys[k] = series[k]->Samples.Y(i);
    AppendScopeDumpRow(text, series[0]->Samples.X(i), i + 1, ys.data(), ys.size());
  }
  ok = ok && FFile.write(text) == text.size() && FFile.flush();
  // FRows advances only when every write succeeded, so after a failure the same rows are written
  // again on the next tick.
  if (ok)
    FRows = rows;
  return ok;
}

void TScopeAutosave::End()
{
  FTimer.stop();
  if (!FFile.isOpen())
    return;
  // The final rows are written before closing; the destructor also comes through here.
  Append();
  FFile.close();
  FStore = nullptr;
}
