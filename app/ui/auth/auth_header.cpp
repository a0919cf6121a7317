/*
 * Paints a black header strewn with white dots of varying size and opacity, with the logo centred
 * between two equal stretches.
 */
#include "ui/auth/auth_header.h"

#include "ui/widgets/app_logo.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QVBoxLayout>

AuthHeader::AuthHeader(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("authHeader"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto *column = new QVBoxLayout(this);
    column->addStretch(1);
    column->addWidget(new AppLogo(48, this), 0, Qt::AlignCenter);
    column->addStretch(1);
}

void AuthHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::black);
    // A fixed seed: the same sky at every size and every redraw.
    QRandomGenerator stars(20240611);
    // At least 40 stars, otherwise one per 2500 square pixels: 400×300 gives 48, 150×100 gives 40.
    const int count = qMax(40, width() * height() / 2500);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const double x = stars.bounded(1.0) * width();
        const double y = stars.bounded(1.0) * height();
        const double radius = 0.4 + stars.bounded(1.2);
        // Radii run from 0.4 to 1.6 pixels and alpha from 60 to 239.
        painter.setBrush(QColor(255, 255, 255, 60 + stars.bounded(180)));
        painter.drawEllipse(QPointF(x, y), radius, radius);
    }
}
