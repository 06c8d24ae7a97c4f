#pragma once
// The main window's status bar: ten panels of fixed widths (the first takes
// what is left) with six icons placed at the left edges of their panels.
// Panel 0 also carries the status tips of menus and tool buttons.

#include <QStatusBar>
#include <QStringList>

class QLabel;

class TqxStatusBar : public QStatusBar {
  Q_OBJECT
public:
  static constexpr int PanelCount = 10;
  // Widths of panels 1..9; panel 0 takes the rest.
  static constexpr int FixedWidths[PanelCount] = {0, 165, 90, 0, 100, 100, 90, 25, 80, 130};
  static constexpr int FixedSum = 780;

  explicit TqxStatusBar(QWidget *parent = nullptr);

  QString PanelText(int index) const;
  void SetPanelText(int index, const QString &text);
  int PanelWidth(int index) const;
  int PanelLeft(int index) const;

  QLabel *ConnectedImg() const { return FConnectedImg; }
  QLabel *DisConnectedImg() const { return FDisConnectedImg; }
  QLabel *ProjectImg() const { return FProjectImg; }
  QLabel *ResourceImg() const { return FResourceImg; }
  QLabel *ModemImg() const { return FModemImg; }
  QLabel *ComPortImg() const { return FComPortImg; }

  void SetPictures(const QPixmap &connected, const QPixmap &disconnected, const QPixmap &project,
                   const QPixmap &resource, const QPixmap &modem, const QPixmap &comPort);

  // Places the icons at the left edges of their panels.
  void LayoutPanels();
  // The whole text of the panel at x when the panel shows it shortened;
  // empty otherwise (the tooltip there).
  QString CutTextAt(int x) const;

protected:
  bool event(QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  QLabel *MakeIcon(const char *name);
  QRect TextRect(int index) const;

  QStringList FTexts;
  QLabel *FConnectedImg;
  QLabel *FDisConnectedImg;
  QLabel *FProjectImg;
  QLabel *FResourceImg;
  QLabel *FModemImg;
  QLabel *FComPortImg;
};
