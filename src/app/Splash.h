#pragma once
// The splash window shown while the program starts, and the about box,
// which is the same picture in a dialog.
//
// Splash: no border, above other windows, centred on the screen, 429 x 274.
// About box: with a dialog border, centred on its parent (the main window);
// a click on its picture, version or background and the keys Enter and
// Escape close it with OK.

#include "app/GTForm.h"

#include <QPixmap>

class QLabel;

struct TSplashInfo {
  QPixmap Logo;       // the maker's logo, top left
  QPixmap Picture;    // the product picture behind the text; may be null
  QString Version;    // the file version, "0.0.0.0" when unknown
  int Revision = 0;
};

class TSplash : public TGTDialog {
  Q_OBJECT
public:
  explicit TSplash(const TSplashInfo &info, QWidget *parent = nullptr);

  // Shows and paints at once: the event loop does not run yet at start-up.
  void ShowNow();

  QLabel *VersionLbl() const { return FVersionLbl; }
  QLabel *RevisionLbl() const { return FRevisionLbl; }
  QLabel *ProductLbl() const { return FProductLbl; }
  QWidget *Panel() const { return FPanel; }
  QLabel *Logo() const { return FLogo; }

  void LanguageChange() override;

  static constexpr int FormWidth = 429;
  static constexpr int FormHeight = 274;

protected:
  TSplash(const TSplashInfo &info, QWidget *parent, Qt::WindowFlags flags);
  void ComposeTexts();

private:
  void Build();

  TSplashInfo FInfo;
  QWidget *FPanel = nullptr;
  QLabel *FLogo = nullptr;
  QLabel *FProductLbl = nullptr;
  QLabel *FVersionLbl = nullptr;
  QLabel *FRevisionLbl = nullptr;
};

class TAboutBox : public TSplash {
  Q_OBJECT
public:
  explicit TAboutBox(const TSplashInfo &info, QWidget *parent = nullptr);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
};
