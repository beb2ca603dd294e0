// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LogoWidget.h"

#include <QPainter>
#include <QPainterPath>

namespace veltrana {

LogoWidget::LogoWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("imgLogo"));
    setAccessibleName(tr("Veltrana logo"));
    setFocusPolicy(Qt::NoFocus);
}

void LogoWidget::paintLogo(QPainter& painter, const QRectF& area)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The logo fills the largest centred square of the area. Example: a 300x200 area gives a
    // 200x200 square starting 50 px from the left.
    const qreal side = qMin(area.width(), area.height());
    const QRectF r(area.center().x() - side / 2, area.center().y() - side / 2, side, side);

    // Shield outline.
    QPainterPath shield;
    // Every coordinate is a fraction of the side, so the drawing scales with the widget.
    shield.moveTo(r.left() + side * 0.10, r.top() + side * 0.08);
    shield.lineTo(r.right() - side * 0.10, r.top() + side * 0.08);
    shield.lineTo(r.right() - side * 0.10, r.top() + side * 0.50);
    // Two quadratic curves bring the sides down to a point at the bottom centre, 4% of the side
    // above the square's bottom.
    shield.quadTo(r.right() - side * 0.12, r.top() + side * 0.80, r.center().x(), r.bottom() - side * 0.04);
    shield.quadTo(r.left() + side * 0.12, r.top() + side * 0.80, r.left() + side * 0.10,
                  r.top() + side * 0.50);
    shield.closeSubpath();
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0.0, QColor(18, 52, 120));
    sky.setColorAt(1.0, QColor(0, 150, 170));
    // The pen width scales with the side as well.
    painter.setPen(QPen(QColor(10, 25, 60), side * 0.025));
    painter.setBrush(sky);
    painter.drawPath(shield);

    // A road narrowing towards the horizon, with its centre line.
    painter.setClipPath(shield);
    // The horizon lies 46% of the way down the square.
    const qreal horizon = r.top() + side * 0.46;
    QPolygonF road;
    // The road is a trapezoid 6% of the side wide at the horizon and 72% at the bottom; the clip
    // path trims it to the shield.
    road << QPointF(r.center().x() - side * 0.03, horizon) << QPointF(r.center().x() + side * 0.03, horizon)
         << QPointF(r.center().x() + side * 0.36, r.bottom())
         << QPointF(r.center().x() - side * 0.36, r.bottom());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(50, 50, 56));
    painter.drawPolygon(road);
    painter.setBrush(QColor(255, 214, 0));
    for (int i = 0; i < 4; ++i) {
        // The dashes start at 0.08, 0.32, 0.56 and 0.80 of the way from the horizon to the bottom,
        // and each spans 0.12 of it, so the last ends at 0.92.
        const qreal t0 = 0.08 + i * 0.24;
        const qreal t1 = t0 + 0.12;
        const qreal y0 = horizon + (r.bottom() - horizon) * t0;
        const qreal y1 = horizon + (r.bottom() - horizon) * t1;
        // Half-widths grow with distance from the horizon. Example: the first dash's top is side ×
        // 0.0056 and its bottom is side × 0.008.
        const qreal w0 = side * (0.004 + 0.02 * t0);
        const qreal w1 = side * (0.004 + 0.02 * t1);
        QPolygonF dash;
        dash << QPointF(r.center().x() - w0, y0) << QPointF(r.center().x() + w0, y0)
             << QPointF(r.center().x() + w1, y1) << QPointF(r.center().x() - w1, y1);
        painter.drawPolygon(dash);
    }
    // Clipping is turned off so the lettering is not cut to the shield.
    painter.setClipping(false);

    // Lettering.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // At least 8 px, so a small widget still gets readable letters.
    font.setPixelSize(qMax(8, int(side * 0.22)));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(r.left(), r.top() + side * 0.12, side, side * 0.30), Qt::AlignCenter,
                     QStringLiteral("TAV"));
    // Restoring the state undoes the hints, pen, brush, font and clip on the caller's painter.
    painter.restore();
}

void LogoWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The logo is drawn into the whole widget; paintLogo centres it in a square.
    paintLogo(painter, rect());
}

} // namespace veltrana
