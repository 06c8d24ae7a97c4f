#pragma once
// A round signal lamp: lit or dark in one colour.

#include <QColor>
#include <QWidget>

class TLed : public QWidget {
  Q_OBJECT
public:
  explicit TLed(QWidget *parent = nullptr);

  bool IsLit() const { return FLit; }
  void SetLit(bool value);
  QColor Colour() const { return FColour; }
  void SetColour(const QColor &value);

  QSize sizeHint() const override { return {18, 18}; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  bool FLit = false;
  QColor FColour = Qt::red;
};
