// Draws the program's own pictures: the maker's logo, the splash and
// background pictures, the flags of the language selector and the status
// icons. The results are kept in data/; run this again after changing a
// drawing. Usage: zemo_make_images <data folder>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QFileInfo>

#include <cmath>
#include <functional>

#include <cstdio>

namespace {

// Shared colours: Navy for the mark and outlines, Orange for accents, Steel for the background
// lines.
const QColor Navy(0x1d, 0x4e, 0x89);
const QColor Orange(0xf2, 0x8c, 0x28);
const QColor Steel(0x8a, 0xa4, 0xc4);

// Premultiplied ARGB, transparent unless a fill is given, so unpainted pixels stay see-through in
// the PNG.
QImage Canvas(int w, int h, QColor fill = Qt::transparent)
{
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(fill);
  return image;
}

bool Save(const QImage &image, const QString &file)
{
  // Makes the folder first so a fresh data folder works; every file's result is printed as wrote
  // or FAILED.
  QDir().mkpath(QFileInfo(file).absolutePath());
  const bool ok = image.save(file, "PNG");
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(file));
  return ok;
}

// The mark: a ring with a valve spool through it, the tail of a Q.
void DrawMark(QPainter &p, const QRectF &box)
{
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // All lengths are fractions of d, the box's shorter side, so the mark scales evenly: in the
  // 54-pixel logo box the ring is about 45 across with a 7-pixel pen.
  const qreal d = std::min(box.width(), box.height());
  const QRectF ring(box.left() + d * 0.08, box.top() + d * 0.08, d * 0.84, d * 0.84);
  p.setPen(QPen(Navy, d * 0.13));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(ring);
  // spool: two lands on a stem, across the ring's centre
  const QPointF c = ring.center();
  p.setPen(Qt::NoPen);
  p.setBrush(Navy);
  // Each land is 0.12 d wide and 0.24 d tall, from 0.10 d to 0.22 d out from the centre; the stem
  // spans the 0.20 d between their inner edges.
  p.drawRoundedRect(QRectF(c.x() - d * 0.22, c.y() - d * 0.12, d * 0.12, d * 0.24), d * 0.02, d * 0.02);
  p.drawRoundedRect(QRectF(c.x() + d * 0.10, c.y() - d * 0.12, d * 0.12, d * 0.24), d * 0.02, d * 0.02);
  p.drawRect(QRectF(c.x() - d * 0.10, c.y() - d * 0.035, d * 0.20, d * 0.07));
  // tail
  p.setPen(QPen(Orange, d * 0.14, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(c.x() + d * 0.20, c.y() + d * 0.20), QPointF(box.left() + d * 0.98, box.top() + d * 0.98));
  p.restore();
}

QImage Logo()
{
  // 200x60: the mark in a 54-pixel square at the left, the two lines of text in the 136-pixel
  // column from x 64.
  QImage image = Canvas(200, 60);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  DrawMark(p, QRectF(2, 2, 54, 54));
  QFont word(QStringLiteral("DejaVu Sans"));
  word.setPixelSize(34);
  word.setBold(true);
  word.setLetterSpacing(QFont::AbsoluteSpacing, 2);
  p.setFont(word);
  p.setPen(Navy);
  // The word rests on the bottom of a 40-high band; the spaced smaller line is centred in the 16
  // pixels from y 42.
  p.drawText(QRectF(64, 0, 136, 40), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("QUOR"));
  QFont sub(QStringLiteral("DejaVu Sans"));
  sub.setPixelSize(12);
  sub.setLetterSpacing(QFont::AbsoluteSpacing, 4.2);
  p.setFont(sub);
  p.setPen(QColor(0x55, 0x60, 0x70));
  p.drawText(QRectF(66, 42, 134, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("VENDRAL"));
  return image;
}

// Light technical drawing: a valve symbol and a ramp curve on a pale gradient.
void DrawTechnicalBackground(QPainter &p, const QRectF &area, qreal scale, int alpha)
{
  // scale multiplies every length and offset, alpha sets the lines' opacity; the ramp gets 30
  // more, capped at 255.
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(area.topLeft(), area.bottomRight());
  g.setColorAt(0, QColor(0xfb, 0xfc, 0xfe));
  g.setColorAt(0.6, QColor(0xe3, 0xeb, 0xf5));
  g.setColorAt(1, QColor(0xc8, 0xd7, 0xea));
  p.fillRect(area, g);

  QColor line = Steel;
  line.setAlpha(alpha);
  p.setPen(QPen(line, 1.2 * scale));
  p.setBrush(Qt::NoBrush);
  // grid of a chart, lower left
  for (int i = 0; i <= 6; ++i) {
    const qreal x = area.left() + 20 * scale + i * 28 * scale;
    p.drawLine(QPointF(x, area.bottom() - 20 * scale), QPointF(x, area.bottom() - 110 * scale));
  }
  for (int i = 0; i <= 3; ++i) {
    const qreal y = area.bottom() - 20 * scale - i * 30 * scale;
    p.drawLine(QPointF(area.left() + 20 * scale, y), QPointF(area.left() + 188 * scale, y));
  }
  // a ramp: rise, hold, fall
  QColor ramp = Orange;
  ramp.setAlpha(alpha + 30 > 255 ? 255 : alpha + 30);
  p.setPen(QPen(ramp, 2.5 * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QPainterPath path;
  const qreal bx = area.left() + 20 * scale;
  const qreal by = area.bottom() - 20 * scale;
  // The ramp starts 5 above the grid's base, holds for 40, climbs along a cubic to 85, holds for
  // 30, falls back and ends at 168, on the last grid line.
  path.moveTo(bx, by - 5 * scale);
  path.lineTo(bx + 40 * scale, by - 5 * scale);
  path.cubicTo(bx + 70 * scale, by - 5 * scale, bx + 70 * scale, by - 85 * scale, bx + 100 * scale, by - 85 * scale);
  path.lineTo(bx + 130 * scale, by - 85 * scale);
  path.cubicTo(bx + 150 * scale, by - 85 * scale, bx + 150 * scale, by - 5 * scale, bx + 168 * scale, by - 5 * scale);
  p.drawPath(path);

  // proportional valve symbol, upper right: three boxes, arrows, springs
  p.setPen(QPen(line, 1.6 * scale));
  const qreal w = 34 * scale;
  const qreal h = 30 * scale;
  // The three w-wide boxes end 46 scale short of the right edge, which leaves room for the right
  // spring and solenoid.
  const qreal x0 = area.right() - 3 * w - 46 * scale;
  const qreal y0 = area.top() + 24 * scale;
  for (int i = 0; i < 3; ++i)
    p.drawRect(QRectF(x0 + i * w, y0, w, h));
  // Draws a to b with a head at b: d is the unit direction, n its normal, and the two barbs reach
  // 6 scale back and 3 to each side.
  auto arrow = [&](QPointF a, QPointF b) {
    p.drawLine(a, b);
    const QPointF d = (b - a) / std::hypot(b.x() - a.x(), b.y() - a.y());
    const QPointF n(-d.y(), d.x());
    p.drawLine(b, b - d * 6 * scale + n * 3 * scale);
    p.drawLine(b, b - d * 6 * scale - n * 3 * scale);
  };
  // First box: an up arrow on its left and a down arrow on its right; middle box: a plain line;
  // third box: two crossing diagonal arrows.
  arrow(QPointF(x0 + 8 * scale, y0 + h - 4 * scale), QPointF(x0 + 8 * scale, y0 + 4 * scale));
  arrow(QPointF(x0 + w - 8 * scale, y0 + 4 * scale), QPointF(x0 + w - 8 * scale, y0 + h - 4 * scale));
  arrow(QPointF(x0 + 2 * w + 8 * scale, y0 + 4 * scale), QPointF(x0 + 3 * w - 8 * scale, y0 + h - 4 * scale));
  arrow(QPointF(x0 + 3 * w - 8 * scale, y0 + 4 * scale), QPointF(x0 + 2 * w + 8 * scale, y0 + h - 4 * scale));
  p.drawLine(QPointF(x0 + w + 10 * scale, y0 + h / 2), QPointF(x0 + 2 * w - 10 * scale, y0 + h / 2));
  // springs and solenoids
  for (int side = 0; side < 2; ++side) {
    const qreal edge = side == 0 ? x0 : x0 + 3 * w;
    // Side 0 works leftwards from the first box's left edge, side 1 rightwards from the third
    // box's right edge; dir flips the x steps.
    const qreal dir = side == 0 ? -1 : 1;
    QPainterPath spring;
    spring.moveTo(edge, y0 + h / 2);
    for (int k = 1; k <= 5; ++k)
      spring.lineTo(edge + dir * k * 4 * scale, y0 + h / 2 + (k % 2 ? -6 : 6) * scale);
    p.drawPath(spring);
    // The 14-wide solenoid box starts 2 beyond the spring's end: edge - 36 on the left, edge + 22
    // on the right, so both sides mirror.
    p.drawRect(QRectF(side == 0 ? edge - 36 * scale : edge + 22 * scale, y0 + 5 * scale, 14 * scale, h - 10 * scale));
  }
  // ports
  for (int k = 0; k < 2; ++k) {
    // Ports hang 8 scale in from each side of the middle box, 14 below it and 12 above.
    const qreal x = x0 + w + (k == 0 ? 8 * scale : w - 8 * scale);
    p.drawLine(QPointF(x, y0 + h), QPointF(x, y0 + h + 14 * scale));
    p.drawLine(QPointF(x, y0), QPointF(x, y0 - 12 * scale));
  }
}

QImage Splash()
{
  QImage image = Canvas(425, 270);
  QPainter p(&image);
  // Scale 0.8 shrinks the drawing to fit 425x270; alpha 120 gives stronger lines than the large
  // background's 70.
  DrawTechnicalBackground(p, QRectF(0, 0, 425, 270), 0.8, 120);
  // a band for the product name
  QLinearGradient band(200, 170, 425, 170);
  band.setColorAt(0, QColor(255, 255, 255, 0));
  band.setColorAt(0.3, QColor(255, 255, 255, 170));
  band.setColorAt(1, QColor(255, 255, 255, 210));
  p.fillRect(QRectF(200, 168, 225, 102), band);
  // The rule on the band's top edge fades in from transparent at x 210 and is solid orange from
  // about x 296 on.
  QLinearGradient rule(210, 168, 425, 168);
  rule.setColorAt(0, QColor(0xf2, 0x8c, 0x28, 0));
  rule.setColorAt(0.4, Orange);
  p.setPen(QPen(QBrush(rule), 3));
  p.drawLine(QPointF(210, 168), QPointF(425, 168));
  return image;
}

QImage Background()
{
  QImage image = Canvas(1024, 768);
  QPainter p(&image);
  // At scale 2.4 the chart reaches about 451 pixels in from the left.
  DrawTechnicalBackground(p, QRectF(0, 0, 1024, 768), 2.4, 70);
  return image;
}

QImage FlagDe()
{
  QImage image = Canvas(22, 14);
  QPainter p(&image);
  // Three stripes of 5, 4 and 5 rows fill the 14-pixel height.
  p.fillRect(0, 0, 22, 5, QColor(0, 0, 0));
  p.fillRect(0, 5, 22, 4, QColor(0xdd, 0x00, 0x00));
  p.fillRect(0, 9, 22, 5, QColor(0xff, 0xce, 0x00));
  return image;
}

QImage FlagEn()
{
  QImage image = Canvas(22, 14, QColor(0x01, 0x21, 0x69));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Diagonals as a 3.2-wide white line with a 1.1-wide one on top, ending in the corners of the
  // 22x14 field.
  p.setPen(QPen(Qt::white, 3.2));
  p.drawLine(QPointF(0, 0), QPointF(22, 14));
  p.drawLine(QPointF(0, 14), QPointF(22, 0));
  p.setPen(QPen(QColor(0xc8, 0x10, 0x2e), 1.1));
  p.drawLine(QPointF(0, 0), QPointF(22, 14));
  p.drawLine(QPointF(0, 14), QPointF(22, 0));
  // The cross is drawn without antialiasing so its edges stay sharp: 5-wide white bands with
  // 3-wide coloured bands centred on them, at x 11 and y 7.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(QRectF(8.5, 0, 5, 14), Qt::white);
  p.fillRect(QRectF(0, 4.5, 22, 5), Qt::white);
  p.fillRect(QRectF(9.5, 0, 3, 14), QColor(0xc8, 0x10, 0x2e));
  p.fillRect(QRectF(0, 5.5, 22, 3), QColor(0xc8, 0x10, 0x2e));
  return image;
}

QImage Icon(const std::function<void(QPainter &)> &draw)
{
  QImage image = Canvas(16, 16);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
  return image;
}

void Led(QPainter &p, QColor color)
{
  // The gradient centre at 6.5,6.5 lies up and left of the circle's centre at 8,8, which gives the
  // LED a highlight.
  QRadialGradient g(QPointF(6.5, 6.5), 7);
  g.setColorAt(0, color.lighter(170));
  g.setColorAt(1, color.darker(120));
  p.setPen(QPen(color.darker(180), 1));
  p.setBrush(g);
  p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
}

} // namespace

int main(int argc, char **argv)
{
  // The QGuiApplication comes first; the logo draws text with QFont, which needs it.
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
    return 2;
  }
  const QString data = QString::fromLocal8Bit(argv[1]);
  // ok collects every Save without stopping at a failure, so all files are tried and any failure
  // makes the exit code 1.
  bool ok = true;
  ok &= Save(Logo(), data + QStringLiteral("/images/quorlogo.png"));
  ok &= Save(Splash(), data + QStringLiteral("/images/splash.png"));
  ok &= Save(Background(), data + QStringLiteral("/images/quor bg.png"));
  ok &= Save(FlagDe(), data + QStringLiteral("/locale/de/flag.png"));
  ok &= Save(FlagEn(), data + QStringLiteral("/locale/en/flag.png"));

  // The 64x64 program icon is a light rounded square with the mark inset 6 pixels; the painter's
  // own block ends the painting before the image is saved.
  QImage app64 = Canvas(64, 64);
  {
    QPainter p(&app64);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf4, 0xf7, 0xfb));
    p.drawRoundedRect(QRectF(1, 1, 62, 62), 12, 12);
    DrawMark(p, QRectF(6, 6, 52, 52));
  }
  ok &= Save(app64, data + QStringLiteral("/images/zemovt.png"));

  // The two LEDs differ only in colour, one per connection state.
  ok &= Save(Icon([](QPainter &p) { Led(p, QColor(0x2e, 0xb8, 0x2e)); }), data + QStringLiteral("/images/connected.png"));
  ok &= Save(Icon([](QPainter &p) { Led(p, QColor(0xb0, 0xb0, 0xb0)); }), data + QStringLiteral("/images/disconnected.png"));
  ok &= Save(Icon([](QPainter &p) {
               // a sheet with a folded corner and two lines
               QPainterPath sheet;
               // The outline cuts the top right corner from (10,1.5) to (13.5,5); the two lines
               // after it draw the fold.
               sheet.moveTo(3, 1.5);
               sheet.lineTo(10, 1.5);
               sheet.lineTo(13.5, 5);
               sheet.lineTo(13.5, 14.5);
               sheet.lineTo(3, 14.5);
               sheet.closeSubpath();
               p.setPen(QPen(Navy, 1));
               p.setBrush(Qt::white);
               p.drawPath(sheet);
               p.drawLine(QPointF(10, 1.5), QPointF(10, 5));
               p.drawLine(QPointF(10, 5), QPointF(13.5, 5));
               p.setPen(QPen(Orange, 1.2));
               p.drawLine(QPointF(5, 8), QPointF(11.5, 8));
               p.drawLine(QPointF(5, 11), QPointF(11.5, 11));
             }),
             data + QStringLiteral("/images/project.png"));
  ok &= Save(Icon([](QPainter &p) {
               // a chip with legs
               p.setPen(QPen(QColor(0x44, 0x44, 0x44), 1));
               // Three legs on each side at 5.5, 8 and 10.5, x serving as both coordinates so all
               // four sides match.
               for (int i = 0; i < 3; ++i) {
                 const qreal x = 5.5 + i * 2.5;
                 p.drawLine(QPointF(x, 1), QPointF(x, 3.5));
                 p.drawLine(QPointF(x, 12.5), QPointF(x, 15));
                 p.drawLine(QPointF(1, x), QPointF(3.5, x));
                 p.drawLine(QPointF(12.5, x), QPointF(15, x));
               }
               // The body covers the inner leg ends at 3.5 and 12.5, keeping the pen set for the
               // legs; the dot has no outline.
               p.setBrush(Navy);
               p.drawRoundedRect(QRectF(3.5, 3.5, 9, 9), 1.5, 1.5);
               p.setBrush(Orange);
               p.setPen(Qt::NoPen);
               p.drawEllipse(QRectF(5.5, 5.5, 2.5, 2.5));
             }),
             data + QStringLiteral("/images/resource.png"));
  ok &= Save(Icon([](QPainter &p) {
               // a handset over a box
               p.setPen(QPen(QColor(0x33, 0x33, 0x33), 1));
               p.setBrush(QColor(0xdd, 0xe4, 0xee));
               p.drawRoundedRect(QRectF(1.5, 8.5, 13, 6), 1.5, 1.5);
               p.setBrush(QColor(0x2e, 0xb8, 0x2e));
               p.drawEllipse(QRectF(3, 10.5, 2, 2));
               p.setPen(QPen(Navy, 2.2, Qt::SolidLine, Qt::RoundCap));
               QPainterPath handset;
               handset.moveTo(3, 5.5);
               handset.cubicTo(5, 1.5, 11, 1.5, 13, 5.5);
               p.setBrush(Qt::NoBrush);
               p.drawPath(handset);
             }),
             data + QStringLiteral("/images/modem.png"));
  ok &= Save(Icon([](QPainter &p) {
               // a nine-pin D connector
               QPainterPath shell;
               // A trapezoid shell, wider at the top; the lower four pins sit 1.0 right of the
               // upper five, half their 2.0 spacing.
               shell.moveTo(1.5, 4.5);
               shell.lineTo(14.5, 4.5);
               shell.lineTo(12.5, 11.5);
               shell.lineTo(3.5, 11.5);
               shell.closeSubpath();
               p.setPen(QPen(QColor(0x33, 0x33, 0x33), 1));
               p.setBrush(QColor(0xb8, 0xc4, 0xd4));
               p.drawPath(shell);
               p.setPen(Qt::NoPen);
               p.setBrush(Navy);
               for (int i = 0; i < 5; ++i)
                 p.drawEllipse(QRectF(3.3 + i * 2.0, 6, 1.5, 1.5));
               for (int i = 0; i < 4; ++i)
                 p.drawEllipse(QRectF(4.3 + i * 2.0, 8.6, 1.5, 1.5));
             }),
             data + QStringLiteral("/images/comport.png"));
  return ok ? 0 : 1;
}
