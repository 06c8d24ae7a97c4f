#pragma once
// A QPainter seen in millimetres from the page's top left corner, with the
// few drawing operations the report needs. Coordinates are converted to
// device pixels here; texts are measured and drawn as on a 1200 dpi page and
// scaled to the device, so a text is cut at the same character and takes
// the same room on paper, in the PDF and in a small picture.

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

// Arial, or where it is missing a font with the same widths, so that what
// fits a box on one system fits it on the others.
QFont ReportFont();

class TReportCanvas {
public:
  // One pen width unit in millimetres: width 1 is a fine line, width 10 the
  // heavy housing outline and plug bars.
  static constexpr double PenUnitMm = 0.1;

  // pixelsPerMm: the device's resolution; the painter's origin must be the
  // page's top left corner.
  TReportCanvas(QPainter &painter, double pixelsPerMm);

  QPainter &Painter() { return FPainter; }
  double PixelsPerMm() const { return FScale; }

  // "Arial" at that size in points; the system substitutes a metric twin
  // where Arial itself is missing.
  void SetFont(double pointSize);
  const QFont &Font() const { return FFont; }
  void SetPenWidth(double units);

  void Line(double x1, double y1, double x2, double y2);
  void Rectangle(double x1, double y1, double x2, double y2);
  // Half a circle open to the left: its right half, centred at (cx, cy).
  void RightHalfCircle(double cx, double cy, double diameter);

  // Text extents of the current font, in mm.
  double TextWidth(const QString &text) const;
  double LineHeight() const;
  // The longest start of the text that is at most width wide.
  QString Cut(const QString &text, double width) const;
  // The lines of text as they fit width: broken at blanks, a word wider
  // than the whole width broken where it has to be. Nothing is left out.
  QStringList Wrap(const QString &text, double width) const;

  // Horizontal text whose line's top is at y (the print line).
  void TextAt(double x, double y, const QString &text);
  // Text turned a quarter to the right (reading downwards), starting at y,
  // with its baseline at x: the letters stand to the right of x.
  void TextDown(double x, double y, const QString &text);

  QPointF P(double x, double y) const { return QPointF(x * FScale, y * FScale); }
  QRectF R(double x1, double y1, double x2, double y2) const;

private:
  QPainter &FPainter;
  double FScale;
  QFont FFont;
  double FPenWidth = 1;
};
