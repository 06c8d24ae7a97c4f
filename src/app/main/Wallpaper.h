#pragma once
// The picture behind the child windows: the background scaled to the work
// area with the logo at the bottom right, or the plain dark colour when the
// settings turn the wallpaper off.

#include <QPixmap>

class QMdiArea;

class TWallpaper {
public:
  TWallpaper(QMdiArea &area, const QPixmap &background, const QPixmap &logo);

  // Composes the background for the area's present size; unless forced
  // only when the setting changed. True when a picture was composed.
  bool Paint(bool wallpaper, bool force);

private:
  QMdiArea &FArea;
  QPixmap FBackground;
  QPixmap FLogo;
  bool FWallpaper = false;
  bool FComposed = false;
};
