#include "report/ReportLogo.h"
#include "report/ReportCanvas.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace {
// The logo's own drawing box; everything below is in these units.
constexpr double LogoWidth = 100;
constexpr double LogoHeight = 28;
} // namespace

void DrawReportLogo(QPainter &painter, const QRectF &target)
{
  if (target.width() <= 0 || target.height() <= 0)
    return;
  const double scale = std::min(target.width() / LogoWidth, target.height() / LogoHeight);
  painter.save();
  painter.translate(target.center());
  painter.scale(scale, scale);
  painter.translate(-LogoWidth / 2, -LogoHeight / 2);
  painter.setRenderHint(QPainter::Antialiasing);

  const QColor blue(0x1d, 0x4e, 0x89);
  // The badge: a valve symbol (two facing triangles) on a rounded square.
  painter.setPen(Qt::NoPen);
  painter.setBrush(blue);
  painter.drawRoundedRect(QRectF(0, 0, 28, 28), 5, 5);
  QPainterPath valve;
  valve.moveTo(5, 8);
  valve.lineTo(14, 14);
  valve.lineTo(5, 20);
  valve.closeSubpath();
  valve.moveTo(23, 8);
  valve.lineTo(14, 14);
  valve.lineTo(23, 20);
  valve.closeSubpath();
  painter.setBrush(Qt::white);
  painter.drawPath(valve);
  painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::FlatCap));
  painter.drawLine(QPointF(14, 14), QPointF(14, 5));
  painter.drawLine(QPointF(10, 5), QPointF(18, 5));

  // The word mark beside it, sized in logo units whatever the device.
  QFont font = ReportFont();
  font.setBold(true);
  font.setPixelSize(20);
  painter.setFont(font);
  painter.setPen(blue);
  painter.drawText(QRectF(32, 0, 68, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QUOR"));
  font.setBold(false);
  font.setPixelSize(7);
  painter.setFont(font);
  painter.drawText(QRectF(33, 19, 67, 9), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("VALVE CONTROL"));
  painter.restore();
}
