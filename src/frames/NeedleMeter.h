#pragma once
// A round scale with a needle: the meters of the supply and frequency
// frames. The scale spans an angle around the top, with evenly spaced ticks,
// optional numbers at the ticks, coloured zones, a caption and the value as
// text.

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class TNeedleMeter : public QWidget {
  Q_OBJECT
public:
  struct TZone {
    double From = 0;
    double To = 0;
    QColor Colour;
  };

  explicit TNeedleMeter(QWidget *parent = nullptr);

  double Minimum() const { return FMin; }
  double Maximum() const { return FMax; }
  void SetRange(double minimum, double maximum);
  double Value() const { return FValue; }
  void SetValue(double value);
  // Number of ticks, both ends included.
  int Ticks() const { return FTicks; }
  void SetTicks(int value);
  double AngularRange() const { return FAngle; }
  void SetAngularRange(double degrees);
  QList<TZone> Zones() const { return FZones; }
  void SetZones(const QList<TZone> &zones);
  QString Caption() const { return FCaption; }
  void SetCaption(const QString &value);
  int ValueDecimals() const { return FValueDecimals; }
  void SetValueDecimals(int value);
  int ScaleDecimals() const { return FScaleDecimals; }
  void SetScaleDecimals(int value);
  bool ShowsTickScale() const { return FShowScale; }
  void SetShowTickScale(bool value);
  // The value as the meter writes it.
  QString ValueText() const;

  QSize sizeHint() const override { return {160, 150}; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  // Degrees (Qt's: 0 at three o'clock, counter-clockwise) of a value.
  double AngleOf(double value) const;

  double FMin = 0;
  double FMax = 100;
  double FValue = 0;
  int FTicks = 11;
  double FAngle = 270;
  QList<TZone> FZones;
  QString FCaption;
  int FValueDecimals = 1;
  int FScaleDecimals = 1;
  bool FShowScale = true;
};
