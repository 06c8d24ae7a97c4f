/*
 * Sets the work area's background: with the wallpaper on, the background scaled to the viewport
 * with the logo at bottom right; otherwise the dark palette brush. A repeated call with the same
 * setting does nothing unless forced.
 */
#include "app/main/Wallpaper.h"

#include <QMdiArea>
#include <QPainter>

TWallpaper::TWallpaper(QMdiArea &area, const QPixmap &background, const QPixmap &logo)
  : FArea(area)
  , FBackground(background)
  , FLogo(logo)
{
}

bool TWallpaper::Paint(bool wallpaper, bool force)
{
  if (!force && FComposed && wallpaper == FWallpaper)
    return false;
  FWallpaper = wallpaper;
  FComposed = true;
  if (!wallpaper) {
    FArea.setBackground(FArea.palette().brush(QPalette::Dark));
    return false;
  }
  if (FBackground.isNull() || FBackground.width() == 0)
    return false;
  const QSize area = FArea.viewport()->size();
  const int w = qMax(1, area.width());
  const int h = qMax(1, area.height());
  QPixmap picture = FBackground.scaledToWidth(w, Qt::SmoothTransformation);
  // E.g. a 1024x400 picture in a 1000x700 area with a 60-high logo: scaled to width it is 390
  // high, under 640, so it is scaled to 640 high and its right part is cut off.
  if (picture.height() < h - FLogo.height())
    picture = FBackground.scaledToHeight(qMax(1, h - FLogo.height()), Qt::SmoothTransformation);
  QPixmap composed(w, h);
  composed.fill(FArea.palette().color(QPalette::Dark));
  QPainter painter(&composed);
  painter.drawPixmap(0, 0, picture);
  if (!FLogo.isNull())
    painter.drawPixmap(w - FLogo.width(), h - FLogo.height(), FLogo);
  painter.end();
  FArea.setBackground(QBrush(composed));
  return true;
}
