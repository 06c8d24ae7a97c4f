/*
 * Paints a fixed-size widget: a blue valve of two filled triangles meeting at a centre point, a
 * stem up to an orange rounded actuator, and two words to its right. Every vertical position is
 * derived from the height, so the size hint fixes the whole drawing.
 */
#include "Logo.h"

#include <QPainter>
#include <QPainterPath>

TLogo::TLogo(QWidget *parent)
    : QWidget(parent)
{
    // Fixed to the size hint, so layouts never stretch it and the coordinates below keep fitting.
    setFixedSize(sizeHint());
    setToolTip(QStringLiteral("QUOR-Vendral"));
}

void TLogo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor blue(0x0b, 0x3d, 0x91);
    const QColor orange(0xf0, 0x8a, 0x1c);

    // Valve symbol: two triangles meeting at a point, a stem and an actuator.
    const qreal h = height();
    const qreal cx = 20;
    // With height 36, cy is 22.32 and t is 9.36, so the triangles span y 12.96 to 31.68, and the
    // stem rises to y 8, just under the actuator drawn from y 2 to 9.
    const qreal cy = h * 0.62;
    const qreal w = 14;
    const qreal t = h * 0.26;
    QPainterPath valve;
    valve.moveTo(cx - w, cy - t);
    valve.lineTo(cx, cy);
    valve.lineTo(cx - w, cy + t);
    valve.closeSubpath();
    valve.moveTo(cx + w, cy - t);
    valve.lineTo(cx, cy);
    valve.lineTo(cx + w, cy + t);
    valve.closeSubpath();
    painter.setPen(QPen(blue, 1.5));
    painter.setBrush(blue);
    painter.drawPath(valve);
    painter.drawLine(QPointF(cx, cy), QPointF(cx, 8));
    painter.setBrush(orange);
    painter.setPen(QPen(orange.darker(130), 1));
    painter.drawRoundedRect(QRectF(cx - 8, 2, 16, 7), 2, 2);

    QFont font = painter.font();
    font.setBold(true);
    // With height 36 this gives 18 pixels here and 9 pixels for the smaller word.
    font.setPixelSize(static_cast<int>(h * 0.5));
    painter.setFont(font);
    painter.setPen(blue);
    // The text starts 8 px right of the triangles' outer tips, at x 42. The bold word sits on the
    // bottom of the upper 68 percent; the smaller word starts at 66 percent, so the two bands
    // overlap slightly.
    const QRectF textArea(cx + w + 8, 0, width() - (cx + w + 8), h * 0.68);
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("QUOR"));
    font.setBold(false);
    font.setPixelSize(static_cast<int>(h * 0.27));
    painter.setFont(font);
    painter.setPen(orange.darker(115));
    painter.drawText(QRectF(cx + w + 9, h * 0.66, width(), h * 0.34), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("Vendral"));
}
