/*
 * Reads and writes a plot document (name, titles, axis ranges and series of x/y points) in three
 * formats: a semicolon-separated scope dump with a commented head, a JSON chart file and an XML
 * series file. FromStore and ToStore copy between the document and the live sample store, so a
 * save takes a snapshot and a load replaces the store's contents. A missing sample is NaN in
 * memory, an empty field in the dump and XML, and null in JSON. Writers go through QSaveFile, so a
 * failed write leaves any existing file as it was. Readers reset the document first and report
 * failure with a message in TPlotFileResult.
 */
#include "PlotFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

QString Tr(const char *text) { return QCoreApplication::translate("TPlotFiles", text); }

QString NotValid() { return Tr("Not a valid scope dump file"); }

QString Number(double v)
{
  // Seventeen significant digits let a double be read back unchanged. NaN becomes an empty field,
  // which the readers turn back into a gap.
  if (std::isnan(v))
    return QString();
  return QString::number(v, 'g', 17);
}

// A number as written here, or in the user's own format.
bool ReadNumber(const QString &field, double &value)
{
  const QString t = field.trimmed();
  bool ok = false;
  // The C locale is tried first, so "1.5" always reads as 1.5; the system locale is tried only
  // when that fails, for example for "1,5" under a German locale.
  value = QLocale::c().toDouble(t, &ok);
  if (!ok)
    value = QLocale().toDouble(t, &ok);
  return ok;
}

double NumberOr(const QString &field, double fallback)
{
  double v = 0;
  return ReadNumber(field, v) ? v : fallback;
}

bool BoolOr(const QString &field, bool fallback)
{
  // Takes true and false in any case, and also 1, -1 and 0. Anything else, including an empty
  // field, keeps the fallback.
  const QString t = field.trimmed().toLower();
  if (t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("-1"))
    return true;
  if (t == QLatin1String("false") || t == QLatin1String("0"))
    return false;
  return fallback;
}

// Fields separated by ";", double quotes around text that holds one.
QStringList SplitTitles(const QString &line)
{
  QStringList fields;
  QString field;
  bool quoted = false;
  // Each double quote flips the quoted state and is dropped, and a ';' inside quotes stays in the
  // field. For example, a;"b;c";d gives a, b;c and d. A line without ';' gives one field.
  for (QChar c : line) {
    if (c == QLatin1Char('"'))
      quoted = !quoted;
    else if (c == QLatin1Char(';') && !quoted) {
      fields << field.trimmed();
      field.clear();
    } else
      field += c;
  }
  fields << field.trimmed();
  return fields;
}

QString QuoteTitle(QString title)
{
  // Double quotes become single quotes because SplitTitles treats every double quote as a toggle;
  // only titles that contain ';' are wrapped in quotes.
  title.replace(QLatin1Char('"'), QLatin1Char('\''));
  return title.contains(QLatin1Char(';')) ? QLatin1Char('"') + title + QLatin1Char('"') : title;
}

TPlotFileResult Failed(const QString &error) { return {false, error}; }

QString TextOf(const QByteArray &bytes)
{
  // Files saved by editors as UTF-16 carry their byte-order mark.
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    auto decode = QStringDecoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
    return decode(bytes.mid(2));
  }
  // Anything else is tried as UTF-8; bytes that are not valid UTF-8 are taken as Latin-1, which
  // maps every byte to a character.
  auto utf8 = QStringDecoder(QStringDecoder::Utf8);
  const QString text = utf8(bytes);
  return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

} // namespace

TPlotDocument TPlotDocument::FromStore(const TSampleStore &store)
{
  TPlotDocument doc;
  for (const auto &s : store.Series()) {
    TPlotDocumentSeries d;
    d.Title = s->Title;
    d.Color = s->Color;
    d.Visible = s->Visible;
    d.Digital = s->Digital;
    s->Samples.CopyAll(d.Points);
    doc.Series.push_back(std::move(d));
  }
  return doc;
}

void TPlotDocument::ToStore(TSampleStore &store) const
{
  // The store is cleared first, so the document replaces everything in it; Touch is called once,
  // after every series is in place.
  store.Clear();
  for (const TPlotDocumentSeries &d : Series) {
    TPlotSeries &s = store.Add(d.Title, d.Color, d.Digital);
    s.Visible = d.Visible;
    for (const TPlotPoint &p : d.Points)
      s.Samples.Append(p.X, p.Y);
  }
  store.Touch();
}

// --- scope dump --------------------------------------------------------------------

QByteArray ScopeDumpHead(const TPlotDocument &doc, qsizetype rows, bool padRows)
{
  // Each column list starts with two entries for the "ms" and "No." columns, so series k-2 sits in
  // column k of the colours, visibility, titles and digital lines alike. Ranges use the C locale
  // with 17 digits so that ReadNumber reads them back.
  const QLocale c = QLocale::c();
  QStringList colors{QStringLiteral("0"), QStringLiteral("0")}, visible{QStringLiteral("True"), QStringLiteral("True")},
    titles{QStringLiteral("ms"), QStringLiteral("No.")};
  for (const auto &s : doc.Series) {
    colors << QString::number(s.Color);
    visible << (s.Visible ? QStringLiteral("True") : QStringLiteral("False"));
    titles << QuoteTitle(s.Title);
  }
  // The count is one more than the data lines, as readers expect. Padded to
  // its eight places, it can be rewritten in place while a file grows.
  const QString count = QString::number(rows + 1);
  QString head;
  // With 41 data lines the head says 42; with padRows set, that becomes "42" followed by six
  // spaces.
  head += QStringLiteral("QUOR ZEMO Dataplot %1 Rows: %2\n").arg(doc.Name, padRows ? count.leftJustified(8) : count);
  // The title is cut to 99 characters, the same length that ParseScopeDump reads back.
  head += QStringLiteral("# ") + doc.Title.left(99) + QLatin1Char('\n');
  // -1 is the only X-Axis value that ParseScopeDump accepts as a number.
  head += QStringLiteral("# X-Axis: -1\n");
  head += QStringLiteral("# Colors: ") + colors.join(QLatin1Char(';')) + QLatin1Char('\n');
  head += QStringLiteral("# Visible: ") + visible.join(QLatin1Char(';')) + QLatin1Char('\n');
  head += QStringLiteral("# Range: %1;%2;%3;%4\n")
            .arg(c.toString(doc.Bottom.Min, 'g', 17), c.toString(doc.Bottom.Max, 'g', 17),
                 c.toString(doc.Left.Min, 'g', 17), c.toString(doc.Left.Max, 'g', 17));
  // The free comment line says which series are digital inputs (drawn as
  // steps on their strip); other readers pass over it.
  QStringList digital{QStringLiteral("0"), QStringLiteral("0")};
  for (const auto &s : doc.Series)
    digital << (s.Digital ? QStringLiteral("1") : QStringLiteral("0"));
  head += QStringLiteral("# Digital: ") + digital.join(QLatin1Char(';')) + QLatin1Char('\n');
  head += titles.join(QLatin1Char(';')) + QLatin1Char('\n');
  return head.toUtf8();
}

void AppendScopeDumpRow(QByteArray &out, double x, qsizetype number, const double *ys, size_t count)
{
  // Writes x, the row number starting at 1, and then one field per series. For example, x 0.5,
  // number 3 and ys {1, NaN} give "0.5;3;1;".
  out += Number(x).toLatin1();
  out += ';';
  out += QByteArray::number(qlonglong(number));
  for (size_t k = 0; k < count; ++k) {
    out += ';';
    out += Number(ys[k]).toLatin1();
  }
  out += '\n';
}

TPlotFileResult WriteScopeDump(const QString &fileName, const TPlotDocument &doc)
{
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    return Failed(file.errorString());
  // Series may differ in length: the row count is the longest series, and shorter series leave
  // empty fields.
  size_t rows = 0;
  for (const auto &s : doc.Series)
    rows = std::max(rows, s.Points.size());
  // The row count is known before any row is written, so the count needs no padding here.
  file.write(ScopeDumpHead(doc, qsizetype(rows), false));

  QByteArray line;
  std::vector<double> ys(doc.Series.size());
  for (size_t i = 0; i < rows; ++i) {
    line.clear();
    const TPlotPoint *first = nullptr;
    for (size_t k = 0; k < doc.Series.size(); ++k) {
      const auto &s = doc.Series[k];
      // The row's x comes from the first series that still has a point at this index; the x values
      // of the other series at that index are not written.
      if (i < s.Points.size() && !first)
        first = &s.Points[i];
      ys[k] = i < s.Points.size() ? s.Points[i].Y : NaN;
    }
    AppendScopeDumpRow(line, first ? first->X : NaN, qsizetype(i + 1), ys.data(), ys.size());
    file.write(line);
  }
  // The target file is replaced only when commit succeeds.
  if (!file.commit())
    return Failed(file.errorString());
  return {true, {}};
}

TPlotFileResult ParseScopeDump(const QString &text, TPlotDocument &doc)
{
  doc = TPlotDocument();
  // Takes LF or CRLF line ends; a final newline does not make an extra empty line.
  QStringList lines = text.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  for (QString &l : lines)
    if (l.endsWith(QLatin1Char('\r')))
      l.chop(1);

  const int titleLine = lines.size() >= 7 && lines[5].startsWith(QLatin1Char('#')) ? 7 : 5;
  const QString first = lines.value(0);
  // The count ends the line, and the name before it may hold the words of
  // the head itself ("Rows: " too): the count is after the last "Rows: ".
  const qsizetype dataplot = first.indexOf(QLatin1String("Dataplot"));
  const qsizetype rowsAt = first.lastIndexOf(QLatin1String("Rows: "));
  // rowsAt < dataplot + 8 rejects a "Rows: " that overlaps or comes before the eight letters of
  // "Dataplot".
  if (!first.contains(QLatin1String("QUOR ZEMO")) || dataplot < 0 || rowsAt < dataplot + 8)
    return Failed(NotValid());
  // For example, "... Dataplot Run1 Rows: 42" plus padding gives rows 42 and the name "Run1". Any
  // text after the count makes toInt return 0, and the file is refused.
  const int rows = first.mid(rowsAt + 6).trimmed().toInt();
  // Without a row count nothing says where the data ends.
  if (rows <= 0 || lines.size() <= titleLine || lines.size() > rows + 8)
    return Failed(NotValid());
  bool ok = false;
  // Skips the 10 characters of "# X-Axis: ". An unreadable value is let through; only a readable
  // number other than -1 refuses the file.
  const int xColumn = lines.value(2).mid(10).split(QLatin1Char(';')).value(0).trimmed().toInt(&ok);
  // A dump that plots one value against another is not ours to read.
  if (ok && xColumn != -1)
    return Failed(NotValid());

  doc.Name = first.mid(dataplot + 8, rowsAt - dataplot - 8).trimmed();
  doc.Title = lines.value(1).mid(2, 99);
  // The cuts of 10, 11 and 9 characters skip "# Colors: ", "# Visible: " and "# Range: ".
  const QStringList colors = lines.value(3).mid(10).split(QLatin1Char(';'));
  const QStringList visible = lines.value(4).mid(11).split(QLatin1Char(';'));
  if (titleLine == 7) {
    const QStringList r = lines.value(5).mid(9).split(QLatin1Char(';'));
    // Unreadable range fields fall back to 0..10000 for the bottom axis and -1000..1000 for the
    // left, both with Auto off.
    doc.Bottom = {NumberOr(r.value(0), 0), NumberOr(r.value(1), 10000), false};
    doc.Left = {NumberOr(r.value(2), -1000), NumberOr(r.value(3), 1000), false};
    doc.HasRanges = true;
  }
  const QStringList titles = SplitTitles(lines[titleLine]);
  const QString digitalMark = QStringLiteral("# Digital: ");
  const QStringList digital =
    titleLine == 7 && lines.value(6).startsWith(digitalMark) ? lines.value(6).mid(digitalMark.size()).split(QLatin1Char(';'))
                                                             : QStringList();
  // Columns 0 and 1 hold x and the row number, so series start at column 2. A missing colour,
  // visibility or digital field gives colour 0, visible and not digital.
  for (int k = 2; k < titles.size(); ++k) {
    TPlotDocumentSeries s;
    s.Title = titles[k];
    s.Color = colors.value(k).trimmed().toInt();
    s.Visible = BoolOr(visible.value(k), true);
    s.Digital = digital.value(k).trimmed() == QLatin1String("1");
    doc.Series.push_back(std::move(s));
  }
  const int last = std::min<int>(lines.size() - 1, titleLine + rows - 1);
  for (int i = titleLine + 1; i <= last; ++i) {
    const QStringList f = lines[i].split(QLatin1Char(';'));
    // The row number in column 1 is ignored. An unreadable x becomes 0, an empty y field a NaN
    // gap, and an unreadable y 0.
    const double x = NumberOr(f.value(0), 0);
    for (int k = 2; k < titles.size(); ++k) {
      const QString field = f.value(k).trimmed();
      const double y = field.isEmpty() ? NaN : NumberOr(field, 0);
      doc.Series[size_t(k - 2)].Points.push_back({x, y});
    }
  }
  return {true, {}};
}

TPlotFileResult ReadScopeDump(const QString &fileName, TPlotDocument &doc)
{
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return Failed(Tr("Import Error: File already open"));
  // TextOf decodes the raw bytes first, so UTF-16 and Latin-1 dumps are read as well.
  return ParseScopeDump(TextOf(file.readAll()), doc);
}

// --- chart file ------------------------------------------------------------------

namespace {

QJsonObject AxisJson(const TAxisRange &a) { return {{"min", a.Min}, {"max", a.Max}, {"auto", a.Auto}}; }

// A missing or non-object axis keeps the fallback. Inside an object, a missing min or max keeps
// the fallback's bound, while a missing auto becomes false.
TAxisRange AxisFrom(const QJsonValue &v, const TAxisRange &fallback)
{
  if (!v.isObject())
    return fallback;
  const QJsonObject o = v.toObject();
  return {o.value("min").toDouble(fallback.Min), o.value("max").toDouble(fallback.Max), o.value("auto").toBool()};
}

// ReadChartFile accepts only files whose format field equals this text.
const char ChartFormat[] = "ZEMO VT scope chart";

} // namespace

TPlotFileResult WriteChartFile(const QString &fileName, const TPlotDocument &doc)
{
  QJsonArray series;
  for (const auto &s : doc.Series) {
    // JSON has no NaN; a gap is a null y.
    QJsonArray xs, ys;
    // Each series stores x and y as two parallel arrays of the same length.
    for (const TPlotPoint &p : s.Points) {
      xs.append(std::isnan(p.X) ? QJsonValue() : QJsonValue(p.X));
      ys.append(std::isnan(p.Y) ? QJsonValue() : QJsonValue(p.Y));
    }
    series.append(QJsonObject{{"title", s.Title}, {"color", s.Color}, {"visible", s.Visible},
                              {"digital", s.Digital}, {"x", xs}, {"y", ys}});
  }
  // version is written but ReadChartFile does not read it back.
  const QJsonObject root{{"format", ChartFormat}, {"version", 1}, {"name", doc.Name}, {"title", doc.Title},
                         {"subTitle", doc.SubTitle}, {"bottomAxis", AxisJson(doc.Bottom)},
                         {"leftAxis", AxisJson(doc.Left)}, {"series", series}};
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    return Failed(file.errorString());
  file.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
  if (!file.commit())
    return Failed(file.errorString());
  return {true, {}};
}

TPlotFileResult ReadChartFile(const QString &fileName, TPlotDocument &doc)
{
  doc = TPlotDocument();
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return Failed(file.errorString());
  QJsonParseError error;
  const QJsonDocument json = QJsonDocument::fromJson(file.readAll(), &error);
  if (json.isNull())
    return Failed(error.errorString());
  const QJsonObject root = json.object();
  // An array document gives an empty object here, so it fails this format check.
  if (root.value("format").toString() != QLatin1String(ChartFormat))
    return Failed(Tr("Not a scope chart file"));
  doc.Name = root.value("name").toString();
  doc.Title = root.value("title").toString();
  doc.SubTitle = root.value("subTitle").toString();
  doc.Bottom = AxisFrom(root.value("bottomAxis"), doc.Bottom);
  doc.Left = AxisFrom(root.value("leftAxis"), doc.Left);
  // HasRanges is set even when both axis objects are missing; the ranges of a fresh document then
  // stay.
  doc.HasRanges = true;
  for (const QJsonValue &v : root.value("series").toArray()) {
    const QJsonObject o = v.toObject();
    TPlotDocumentSeries s;
    s.Title = o.value("title").toString();
    s.Color = o.value("color").toInt();
    // visible defaults to true and digital to false when absent.
    s.Visible = o.value("visible").toBool(true);
    s.Digital = o.value("digital").toBool();
    const QJsonArray xs = o.value("x").toArray(), ys = o.value("y").toArray();
    // Points pair up by index as far as the shorter array goes; null or non-number entries become
    // NaN gaps.
    for (qsizetype i = 0; i < std::min(xs.size(), ys.size()); ++i)
      s.Points.push_back({xs[i].toDouble(NaN), ys[i].toDouble(NaN)});
    doc.Series.push_back(std::move(s));
  }
  return {true, {}};
}

// --- XML series data -----------------------------------------------------------------

TPlotFileResult WriteSeriesXml(const QString &fileName, const TPlotDocument &doc)
{
  // Writes a chart element with one series element per series, each holding an empty point element
  // per sample. NaN coordinates become empty attributes. count is written but ReadSeriesXml does
  // not read it.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    return Failed(file.errorString());
  QXmlStreamWriter w(&file);
  w.setAutoFormatting(true);
  w.writeStartDocument();
  w.writeStartElement(QStringLiteral("chart"));
  w.writeAttribute(QStringLiteral("title"), doc.Title);
  for (const auto &s : doc.Series) {
    w.writeStartElement(QStringLiteral("series"));
    w.writeAttribute(QStringLiteral("title"), s.Title);
    w.writeAttribute(QStringLiteral("color"), QString::number(s.Color));
    w.writeAttribute(QStringLiteral("visible"), s.Visible ? QStringLiteral("true") : QStringLiteral("false"));
    w.writeAttribute(QStringLiteral("digital"), s.Digital ? QStringLiteral("true") : QStringLiteral("false"));
    w.writeAttribute(QStringLiteral("count"), QString::number(s.Points.size()));
    for (const TPlotPoint &p : s.Points) {
      w.writeEmptyElement(QStringLiteral("point"));
      w.writeAttribute(QStringLiteral("x"), Number(p.X));
      w.writeAttribute(QStringLiteral("y"), Number(p.Y));
    }
    w.writeEndElement();
  }
  w.writeEndElement();
  w.writeEndDocument();
  if (!file.commit())
    return Failed(file.errorString());
  return {true, {}};
}

TPlotFileResult ReadSeriesXml(const QString &fileName, TPlotDocument &doc)
{
  doc = TPlotDocument();
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return Failed(file.errorString());
  QXmlStreamReader r(&file);
  // Coordinates are read in the C locale only, and an empty or unreadable value becomes NaN.
  auto number = [](QStringView text) {
    bool ok = false;
    const double v = QLocale::c().toDouble(text, &ok);
    return ok ? v : NaN;
  };
  bool root = false;
  // Only start elements are looked at, and nesting is not checked. A series counts once a chart
  // element has been seen, each point joins the latest series, and points before any series are
  // dropped.
  while (!r.atEnd()) {
    if (r.readNext() != QXmlStreamReader::StartElement)
      continue;
    const QXmlStreamAttributes a = r.attributes();
    if (r.name() == QLatin1String("chart")) {
      root = true;
      doc.Title = a.value(QLatin1String("title")).toString();
    } else if (r.name() == QLatin1String("series") && root) {
      TPlotDocumentSeries s;
      s.Title = a.value(QLatin1String("title")).toString();
      s.Color = a.value(QLatin1String("color")).toInt();
      // visible is true unless the attribute is exactly "false"; digital only when it is exactly
      // "true".
      s.Visible = a.value(QLatin1String("visible")) != QLatin1String("false");
      s.Digital = a.value(QLatin1String("digital")) == QLatin1String("true");
      doc.Series.push_back(std::move(s));
    } else if (r.name() == QLatin1String("point") && !doc.Series.empty()) {
      doc.Series.back().Points.push_back({number(a.value(QLatin1String("x"))), number(a.value(QLatin1String("y")))});
    }
  }
  if (r.hasError())
    return Failed(r.errorString());
  // A well-formed file without a chart element is refused.
  if (!root)
    return Failed(Tr("Not a scope XML file"));
  return {true, {}};
}
