#include "report/ReportCanvas.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPen>

namespace {

// Texts are measured as on a 1200 dpi page whatever the device, so that a
// text is cut at the same character in the preview, on paper and in the PDF.
constexpr double MeasureDpi = 1200;
constexpr double MeasurePixelsPerMm = MeasureDpi / 25.4;

QFontMetricsF Measure(const QFont &font)
{
  static const QImage device = [] {
    QImage image(1, 1, QImage::Format_Mono);
    image.setDotsPerMeterX(int(MeasureDpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(MeasureDpi / 0.0254 + 0.5));
    return image;
  }();
  return QFontMetricsF(font, &device);
}

} // namespace

QFont ReportFont()
{
  QFont font;
  font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                    QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica")});
  font.setStyleHint(QFont::SansSerif);
  return font;
}

TReportCanvas::TReportCanvas(QPainter &painter, double pixelsPerMm)
  : FPainter(painter)
  , FScale(pixelsPerMm)
{
  SetFont(10);
  SetPenWidth(1);
  FPainter.setBrush(Qt::NoBrush);
}

void TReportCanvas::SetFont(double pointSize)
{
  FFont = ReportFont();
  // Sized in pixels of the 1200 dpi measuring page and scaled to the device
  // when drawn: a low-resolution device would otherwise round the glyphs to
  // its own pixel grid and draw texts wider than they were measured.
  FFont.setPixelSize(qRound(pointSize * MeasureDpi / 72));
  // Hinting would move glyphs to the device grid and make widths depend on
  // the resolution; the cut rules must give the same text everywhere.
  FFont.setHintingPreference(QFont::PreferNoHinting);
}

void TReportCanvas::SetPenWidth(double units)
{
  FPenWidth = units;
  QPen pen(Qt::black);
  pen.setWidthF(units * PenUnitMm * FScale);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  FPainter.setPen(pen);
}

void TReportCanvas::Line(double x1, double y1, double x2, double y2)
{
  FPainter.drawLine(P(x1, y1), P(x2, y2));
}

QRectF TReportCanvas::R(double x1, double y1, double x2, double y2) const
{
  return QRectF(P(x1, y1), P(x2, y2)).normalized();
}

void TReportCanvas::Rectangle(double x1, double y1, double x2, double y2)
{
  FPainter.drawRect(R(x1, y1, x2, y2));
}

void TReportCanvas::RightHalfCircle(double cx, double cy, double diameter)
{
  const double r = diameter / 2;
  // Angles in 1/16 degree, counter-clockwise from three o'clock.
  FPainter.drawArc(R(cx - r, cy - r, cx + r, cy + r), -90 * 16, 180 * 16);
}

double TReportCanvas::TextWidth(const QString &text) const
{
  return Measure(FFont).horizontalAdvance(text) / MeasurePixelsPerMm;
}

double TReportCanvas::LineHeight() const
{
  return Measure(FFont).height() / MeasurePixelsPerMm;
}

QString TReportCanvas::Cut(const QString &text, double width) const
{
  const QFontMetricsF metrics = Measure(FFont);
  const double limit = width * MeasurePixelsPerMm;
  if (metrics.horizontalAdvance(text) <= limit)
    return text;
  // Widths only grow with length, so the longest fitting start is found by halving.
  qsizetype low = 0, high = text.size();
  while (low < high) {
    const qsizetype mid = (low + high + 1) / 2;
    if (metrics.horizontalAdvance(text.left(mid)) <= limit)
      low = mid;
    else
      high = mid - 1;
  }
  return text.left(low);
}

void TReportCanvas::TextAt(double x, double y, const QString &text)
{
  if (text.isEmpty())
    return;
  FPainter.save();
  FPainter.setFont(FFont);
  FPainter.translate(P(x, y));
  FPainter.scale(FScale / MeasurePixelsPerMm, FScale / MeasurePixelsPerMm);
  FPainter.drawText(QPointF(0, Measure(FFont).ascent()), text);
  FPainter.restore();
}

void TReportCanvas::TextDown(double x, double y, const QString &text)
{
  if (text.isEmpty())
    return;
  FPainter.save();
  FPainter.setFont(FFont);
  FPainter.translate(P(x, y));
  FPainter.rotate(90);
  FPainter.scale(FScale / MeasurePixelsPerMm, FScale / MeasurePixelsPerMm);
  FPainter.drawText(QPointF(0, 0), text);
  FPainter.restore();
}

QStringList TReportCanvas::Wrap(const QString &text, double width) const
{
  QStringList lines;
  QString current;
  for (const QString &word : text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QString joined = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
    if (TextWidth(joined) <= width) {
      current = joined;
      continue;
    }
    if (!current.isEmpty())
      lines << current;
    current = word;
    while (TextWidth(current) > width) {
      QString part = Cut(current, width);
      if (part.isEmpty())
        part = current.left(1);
      lines << part;
      current.remove(0, part.size());
    }
  }
  if (!current.isEmpty())
    lines << current;
  return lines;
}
