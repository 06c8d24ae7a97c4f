/*
 * Draws 32-pixel icons on demand and caches them by image index. The indexes ModuleImage and
 * TerminalBlockImage get drawn pictures. Any other index is looked up in Badges and drawn as a
 * coloured rounded square with a short white mark; an index with no entry yields an empty icon.
 */
#include "frames/TypeIcons.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace {

// Index is the image index that Icon matches; Colour is an ARGB value used for the fill and,
// darkened, for the border.
struct TBadge {
  int Index;
  const char *Mark;
  QRgb Colour;
};

// Inputs green to blue, outputs warm, supplies and lines grey, parameters
// violet: the groups of the channels view stay apart at a glance.
const TBadge Badges[] = {
  {1, "AI", 0xff2f6fb3},  {6, "DI", 0xff2e8b57},  {7, "R", 0xffd08a1e},   {8, "DO", 0xffb0413e},
  {12, "E", 0xffd32f2f},  {14, "PV", 0xff8e44ad}, {16, "CAN", 0xff607d8b}, {19, "Hz", 0xff1b8a8f},
  {21, "GND", 0xff616161}, {24, "P", 0xff795548}, {31, "U", 0xff6a4fb3}, {32, "+", 0xffc0392b},
  {33, "5V", 0xffe67e22}, {34, "PW", 0xffa0522d}, {37, "232", 0xff546e7a}, {39, "M", 0xff00897b},
  {42, "S", 0xff4a148c},  {47, "TO", 0xff9c3b2f},
};

QPixmap Badge(const TBadge &badge)
{
  QPixmap pixmap(32, 32);
  // Filled transparent first, so only the drawn shape is opaque.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // darker(130) divides the fill's brightness by 1.3 to give the border colour.
  p.setPen(QPen(QColor(badge.Colour).darker(130), 1.5));
  p.setBrush(QColor(badge.Colour));
  // Inset by 1.5 so the 1.5-wide pen stays inside the 32-pixel square.
  p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);
  QFont font = p.font();
  const QString mark = QString::fromUtf8(badge.Mark);
  // The text shrinks with the mark's length so it fits: "CAN" at 11 pixels, "AI" at 14, "R" at 18.
  font.setPixelSize(mark.size() >= 3 ? 11 : mark.size() == 2 ? 14 : 18);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, mark);
  return pixmap;
}

// A board with its connector strip.
QPixmap Module()
{
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x1e4d2b), 1.5));
  p.setBrush(QColor(0x3c8d50));
  p.drawRoundedRect(QRectF(2.5, 4.5, 27, 23), 3, 3);
  p.setBrush(QColor(0x222222));
  p.setPen(Qt::NoPen);
  p.drawRect(QRectF(10, 10, 12, 11));
  p.setBrush(QColor(0xd4af37));
  for (int i = 0; i < 4; ++i) {
    // Four pins at the bottom and four at the top, 5 pixels apart from x 7.5.
    p.drawRect(QRectF(7.5 + 5 * i, 24, 2.5, 5));
    p.drawRect(QRectF(7.5 + 5 * i, 3, 2.5, 5));
  }
  return pixmap;
}

// A strip of screw terminals.
QPixmap TerminalBlock()
{
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x2e5d8a), 1.5));
  p.setBrush(QColor(0x5b9bd5));
  p.drawRoundedRect(QRectF(2.5, 8.5, 27, 15), 2, 2);
  p.setBrush(QColor(0xe0e0e0));
  for (int i = 0; i < 3; ++i) {
    const QRectF screw(5.5 + 8.5 * i, 11.5, 6, 6);
    p.drawEllipse(screw);
    // Draws a slot across the middle of each screw head.
    p.drawLine(screw.topLeft() + QPointF(1.5, 3), screw.topRight() + QPointF(-1.5, 3));
  }
  return pixmap;
}

} // namespace

QIcon TTypeIcons::Icon(int imageIndex)
{
  // A static cache, so each index is drawn at most once in the program's run.
  static QHash<int, QIcon> cache;
  const auto found = cache.constFind(imageIndex);
  if (found != cache.constEnd())
    return *found;
  QIcon icon;
  if (imageIndex == ModuleImage) {
    icon = QIcon(Module());
  } else if (imageIndex == TerminalBlockImage) {
    icon = QIcon(TerminalBlock());
  } else {
    for (const TBadge &badge : Badges)
      if (badge.Index == imageIndex)
        icon = QIcon(Badge(badge));
  }
  // An index with no picture caches its empty icon too, so the badge search runs once per index.
  cache.insert(imageIndex, icon);
  return icon;
}
