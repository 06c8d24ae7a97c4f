#pragma once

#include <QWidget>

// The maker's mark at the right of the top panel, drawn here so the program
// needs no picture file: a valve symbol beside the name.
class TLogo : public QWidget
{
    Q_OBJECT
public:
    explicit TLogo(QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(150, 36); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};
