/*
 * Draws the demo's raster pictures with QPainter: gradient covers that carry an optional line-art
 * motif and text, and two quiz diagrams on white. renderDemoCover paints in layers (background
 * gradient, grid, glow, motif, a dark shade, then text), so each later layer sits over the earlier
 * ones. The motif helpers draw with the painter the caller hands them and change its pen and brush
 * as they go, so the caller sets what it needs afterwards. The diagrams go through paintFigure,
 * which owns the image and the painter and passes the drawing lambda the size as reals.
 */
#include "demo_pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Rounds the requested size to whole pixels and keeps it at least 1, because sizes arrive as
// fractions of the image height: at h = 10, a factor of 0.045 gives 0.45, which rounds to 0 and is
// raised to 1.
QFont sansFont(qreal pixelSize, int weight)
{
    QFont font(u"DejaVu Sans"_s);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

// Faint engineering-paper grid: reads as "technical" without competing with the title.
void drawGrid(QPainter &p, QSize size)
{
    // Spacing is a twelfth of the height but never below 16 px: a 600 px cover gets 50 px squares,
    // a 120 px one gets 16 px. The lines are almost transparent white, so they only tint the
    // gradient beneath.
    const int step = qMax(16, size.height() / 12);
    p.setPen(QPen(QColor(255, 255, 255, 18), 1));
    for (int x = 0; x < size.width(); x += step)
        p.drawLine(x, 0, x, size.height());
    for (int y = 0; y < size.height(); y += step)
        p.drawLine(0, y, size.width(), y);
}

// Outlines a gear of outer radius r around c in 24 equal angular steps. Even steps run at r and
// odd steps at 0.82 r, and the radius jump between steps makes the radial flanks, so the outline
// alternates 12 flat teeth with 12 gaps.
void drawGear(QPainter &p, QPointF c, qreal r)
{
    constexpr int teeth = 12;
    QPainterPath path;
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal a0 = 2 * M_PI * i / (teeth * 2);
        const qreal a1 = 2 * M_PI * (i + 1) / (teeth * 2);
        const qreal rr = (i % 2 == 0) ? r : r * 0.82;
        const QPointF p0 = c + QPointF(rr * qCos(a0), rr * qSin(a0));
        const QPointF p1 = c + QPointF(rr * qCos(a1), rr * qSin(a1));
        if (i == 0)
            path.moveTo(p0);
        else
            path.lineTo(p0);
        path.lineTo(p1);
    }
    // Closes the toothed outline before the hub circle starts its own subpath at 0.3 r.
    path.closeSubpath();
    path.addEllipse(c, r * 0.3, r * 0.3);
    p.drawPath(path);
}

// r is half the box's shorter side, and every point is c plus a multiple of r, so each figure
// scales with the box. The pen is r/28 wide but at least 2: r = 165 gives about 5.9 px.
void drawMotif(QPainter &p, DemoMotif motif, QRectF box)
{
    const QPointF c = box.center();
    const qreal r = qMin(box.width(), box.height()) / 2;
    p.setBrush(Qt::NoBrush);
    p.setPen(
        QPen(QColor(255, 255, 255, 90), qMax<qreal>(2, r / 28), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (motif) {
    case DemoMotif::Gear:
        drawGear(p, c, r);
        // A half-size gear shifted 0.95 r left and 0.75 r down. Its centre is about 1.21 r away,
        // less than the 1.5 r sum of the radii, so the two outlines overlap.
        drawGear(p, c + QPointF(-r * 0.95, r * 0.75), r * 0.5);
        break;
    case DemoMotif::Circuit: {
        // Six corners of one trace, joined in order. The same points get filled dots afterwards,
        // so the dots cover the joins.
        const std::array<QPointF, 6> pts{c + QPointF(-r, -r * 0.5),     c + QPointF(-r * 0.2, -r * 0.5),
                                         c + QPointF(0, -r * 0.1),      c + QPointF(r * 0.6, -r * 0.1),
                                         c + QPointF(r * 0.6, r * 0.7), c + QPointF(-r * 0.7, r * 0.7)};
        for (size_t i = 0; i + 1 < pts.size(); ++i)
            p.drawLine(pts[i], pts[i + 1]);
        p.drawRoundedRect(QRectF(c + QPointF(-r * 0.35, r * 0.05), QSizeF(r * 0.6, r * 0.4)), 6, 6);
        // This brush stays set on the painter after the case ends.
        p.setBrush(QColor(255, 255, 255, 110));
        for (const QPointF &pt : pts)
            p.drawEllipse(pt, r / 14, r / 14);
        break;
    }
    case DemoMotif::Truss: {
        // Four triangles stand side by side on a base 2r wide, with apexes 0.8 r above it. The
        // line from each apex to the next one forms the top chord; there are only three such gaps,
        // hence i < 3.
        const qreal w = r * 2, h = r * 0.8;
        const QPointF left = c + QPointF(-r, h / 2);
        for (int i = 0; i < 4; ++i) {
            const QPointF a = left + QPointF(w * i / 4, 0);
            const QPointF b = left + QPointF(w * (i + 1) / 4, 0);
            const QPointF top = left + QPointF(w * (i + 0.5) / 4, -h);
            p.drawLine(a, b);
            p.drawLine(a, top);
            p.drawLine(top, b);
            if (i < 3)
                p.drawLine(top, left + QPointF(w * (i + 1.5) / 4, -h));
        }
        break;
    }
    case DemoMotif::Wave: {
        QPainterPath path;
        // Samples 121 points across 2r. The sine's argument runs to 4π, so it draws two full
        // periods with amplitude 0.45 r. Screen y grows downward, so the minus sign makes the wave
        // rise first.
        for (int i = 0; i <= 120; ++i) {
            const qreal x = c.x() - r + 2 * r * i / 120.0;
            const qreal y = c.y() - r * 0.45 * qSin(i / 120.0 * 4 * M_PI);
            if (i == 0)
                path.moveTo(x, y);
            else
                path.lineTo(x, y);
        }
        p.drawPath(path);
        QPainterPath square;
        // A square wave below the sine, stepping between 0.5 r and 0.8 r under the centre. Four
        // periods of r/2 each cover the same 2r span.
        square.moveTo(c.x() - r, c.y() + r * 0.8);
        for (int i = 0; i < 4; ++i) {
            const qreal x = c.x() - r + r * i / 2;
            square.lineTo(x, c.y() + r * 0.5);
            square.lineTo(x + r / 4, c.y() + r * 0.5);
            square.lineTo(x + r / 4, c.y() + r * 0.8);
            square.lineTo(x + r / 2, c.y() + r * 0.8);
        }
        p.drawPath(square);
        break;
    }
    case DemoMotif::Graph: {
        const std::array<QPointF, 5> nodes{c + QPointF(0, -r * 0.8), c + QPointF(-r * 0.7, -r * 0.1),
                                           c + QPointF(r * 0.7, -r * 0.1), c + QPointF(-r * 0.4, r * 0.75),
                                           c + QPointF(r * 0.4, r * 0.75)};
        const std::array<std::pair<int, int>, 6> edges{{{0, 1}, {0, 2}, {1, 3}, {2, 4}, {1, 2}, {3, 4}}};
        // Edges are drawn before the translucent node discs, so each disc lies over its line ends.
        for (const auto &[a, b] : edges)
            p.drawLine(nodes[a], nodes[b]);
        p.setBrush(QColor(255, 255, 255, 70));
        for (const QPointF &n : nodes)
            p.drawEllipse(n, r / 6, r / 6);
        break;
    }
    case DemoMotif::Book: {
        QPainterPath path;
        // Traces the top edge of the left page out to the left side, runs down it, curves back to
        // the bottom of the spine, mirrors that for the right page, and ends with a line down the
        // spine.
        path.moveTo(c + QPointF(0, -r * 0.5));
        path.cubicTo(c + QPointF(-r * 0.4, -r * 0.75), c + QPointF(-r * 0.8, -r * 0.6),
                     c + QPointF(-r, -r * 0.55));
        path.lineTo(c + QPointF(-r, r * 0.6));
        path.cubicTo(c + QPointF(-r * 0.6, r * 0.5), c + QPointF(-r * 0.3, r * 0.55),
                     c + QPointF(0, r * 0.75));
        path.cubicTo(c + QPointF(r * 0.3, r * 0.55), c + QPointF(r * 0.6, r * 0.5), c + QPointF(r, r * 0.6));
        path.lineTo(c + QPointF(r, -r * 0.55));
        path.cubicTo(c + QPointF(r * 0.8, -r * 0.6), c + QPointF(r * 0.4, -r * 0.75),
                     c + QPointF(0, -r * 0.5));
        path.lineTo(c + QPointF(0, r * 0.75));
        p.drawPath(path);
        break;
    }
    case DemoMotif::Play:
        p.drawEllipse(c, r * 0.85, r * 0.85);
        p.setBrush(QColor(255, 255, 255, 90));
        // Only the triangle is filled. The circle above was drawn while the brush was still
        // NoBrush.
        p.drawPolygon(QPolygonF(
            {c + QPointF(-r * 0.25, -r * 0.4), c + QPointF(r * 0.45, 0), c + QPointF(-r * 0.25, r * 0.4)}));
        break;
    case DemoMotif::Bell: {
        QPainterPath path;
        path.moveTo(c + QPointF(-r * 0.7, r * 0.45));
        path.cubicTo(c + QPointF(-r * 0.5, r * 0.3), c + QPointF(-r * 0.55, -r * 0.7),
                     c + QPointF(0, -r * 0.7));
        path.cubicTo(c + QPointF(r * 0.55, -r * 0.7), c + QPointF(r * 0.5, r * 0.3),
                     c + QPointF(r * 0.7, r * 0.45));
        path.closeSubpath();
        p.drawPath(path);
        p.drawEllipse(c + QPointF(0, r * 0.62), r * 0.13, r * 0.13);
        // drawArc takes angles in sixteenths of a degree, so this is a 30° arc starting at 30°,
        // beside the bell.
        p.drawArc(QRectF(c.x() - r, c.y() - r * 0.9, r * 2, r * 1.6), 30 * 16, 30 * 16);
        break;
    }
    case DemoMotif::Clock:
        p.drawEllipse(c, r * 0.85, r * 0.85);
        // One hand points straight up with length 0.55 r; the other points down-right with length
        // about 0.45 r.
        p.drawLine(c, c + QPointF(0, -r * 0.55));
        p.drawLine(c, c + QPointF(r * 0.4, r * 0.2));
        break;
    }
}

// A white, antialiased figure of the given size, drawn by draw(painter, width, height).
template<typename Draw>
QImage paintFigure(QSize size, Draw draw)
{
    // A new QImage's pixels are uninitialised, so the fill supplies the white background. The
    // painter is ended before the image is returned, so all drawing is in the image.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, qreal(size.width()), qreal(size.height()));
    p.end();
    return image;
}

} // namespace

// Builds a cover of any size from its colours, motif and texts. Every position and font size is a
// fraction of w or h, so one layout serves every aspect ratio.
QImage renderDemoCover(const DemoCover &cover, QSize size)
{
    // No fill is needed here, because the gradient fill over image.rect() reaches every pixel.
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // A diagonal gradient from `from` at the top-left to `to` at the bottom-right.
    QLinearGradient background(0, 0, size.width(), size.height());
    background.setColorAt(0, cover.from);
    background.setColorAt(1, cover.to);
    p.fillRect(image.rect(), background);
    drawGrid(p, size);

    const qreal w = size.width(), h = size.height();
    // A white glow centred near the top-right corner, with radius 0.9 h, fading to fully
    // transparent.
    QRadialGradient glow(QPointF(w * 0.85, h * 0.1), h * 0.9);
    glow.setColorAt(0, QColor(255, 255, 255, 60));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(image.rect(), glow);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 22));
    // Two faint discs, each partly outside the image, soften the corners.
    p.drawEllipse(QPointF(w * 0.92, h * 0.95), h * 0.55, h * 0.55);
    p.drawEllipse(QPointF(w * 0.05, h * -0.1), h * 0.35, h * 0.35);

    // The motif box is 0.55 h square, 0.08 w from the right edge and 0.14 h from the top. On 800 ×
    // 600 that is a 330 px box at x 406, y 84.
    const qreal motifSize = h * 0.55;
    drawMotif(p, cover.motif, QRectF(w - motifSize - w * 0.08, h * 0.14, motifSize, motifSize));

    // Darken the lower part so white text stays legible on light gradients.
    QLinearGradient shade(0, h * 0.45, 0, h);
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 110));
    p.fillRect(image.rect(), shade);

    const qreal margin = h * 0.08;
    // The kicker is measured, then placed in a capsule padded by 0.06 h across and 0.03 h down,
    // with corner radius half its height so the ends are round. When the kicker is empty, nothing
    // is drawn for it.
    if (!cover.kicker.isEmpty()) {
        const QFont kickerFont = sansFont(h * 0.045, QFont::Bold);
        p.setFont(kickerFont);
        const QRectF textRect =
            p.boundingRect(QRectF(0, 0, w, h), Qt::AlignLeft | Qt::AlignTop, cover.kicker);
        const QRectF pill(margin, margin, textRect.width() + h * 0.06, textRect.height() + h * 0.03);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 45));
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        p.setPen(Qt::white);
        p.drawText(pill, Qt::AlignCenter, cover.kicker);
    }

    // The text column starts at 0.3 h, is two thirds of the width wide, and ends one margin above
    // the bottom. On 800 × 600 that is x 48, y 180, 528 × 372.
    const QRectF textArea(margin, h * 0.3, w * 0.66, h * 0.7 - margin);
    p.setFont(sansFont(h * 0.055, QFont::Normal));
    // The subtitle is wrapped and bottom-aligned, and its measured height is used below to place
    // the title.
    const QRectF subtitleRect =
        p.boundingRect(textArea, Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, cover.subtitle);
    p.setPen(QColor(255, 255, 255, 220));
    p.drawText(textArea, Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, cover.subtitle);

    p.setFont(sansFont(h * 0.12, QFont::Bold));
    p.setPen(Qt::white);
    // The title area is the column shortened by the subtitle's height plus a 0.02 h gap, so the
    // bottom-aligned title sits just above the subtitle. With no subtitle, the title takes the
    // bottom of the column. With every text empty, as addLevel passes, only the art shows.
    const QRectF titleArea(textArea.left(), textArea.top(), textArea.width(),
                           textArea.height()
                               - (cover.subtitle.isEmpty() ? 0 : subtitleRect.height() + h * 0.02));
    p.drawText(titleArea, Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, cover.title);
    p.end();
    return image;
}

QImage renderBinaryTreeFigure(QSize size)
{
    // Each node names its parent by index, with -1 for the root, so every edge is drawn exactly
    // once, from the child. Edges come before the discs so each disc hides its line ends.
    return paintFigure(size, [](QPainter &p, qreal w, qreal h) {
        // Node radius is 0.075 h; labels are 0.9 r tall.
        const qreal r = h * 0.075;
        struct Node
        {
            QString label;
            QPointF at;
            int parent;
        };
        const std::array<Node, 7> nodes{{{u"A"_s, {w * 0.5, h * 0.18}, -1},
                                         {u"B"_s, {w * 0.28, h * 0.48}, 0},
                                         {u"C"_s, {w * 0.72, h * 0.48}, 0},
                                         {u"D"_s, {w * 0.16, h * 0.8}, 1},
                                         {u"E"_s, {w * 0.4, h * 0.8}, 1},
                                         {u"F"_s, {w * 0.6, h * 0.8}, 2},
                                         {u"G"_s, {w * 0.84, h * 0.8}, 2}}};
        p.setPen(QPen(QColor(0x37, 0x47, 0x4f), qMax<qreal>(2, h / 120)));
        for (const Node &n : nodes)
            if (n.parent >= 0)
                p.drawLine(nodes[static_cast<size_t>(n.parent)].at, n.at);
        p.setFont(sansFont(r * 0.9, QFont::Bold));
        for (const Node &n : nodes) {
            p.setBrush(QColor(0x1e, 0x88, 0xe5));
            p.setPen(QPen(QColor(0x0d, 0x47, 0xa1), 2));
            p.drawEllipse(n.at, r, r);
            p.setPen(Qt::white);
            p.drawText(QRectF(n.at.x() - r, n.at.y() - r, 2 * r, 2 * r), Qt::AlignCenter, n.label);
        }
    });
}

QImage renderInclineFigure(QSize size)
{
    return paintFigure(size, [](QPainter &p, qreal w, qreal h) {
        const qreal angle = qDegreesToRadians(30.0);
        // For 640 × 400: base (64, 340), run 480, rise 480 · tan 30° ≈ 277, so the top corner is
        // at about (544, 63).
        const QPointF base(w * 0.1, h * 0.85);
        const qreal run = w * 0.75;
        const QPointF top(base.x() + run, base.y() - run * qTan(angle));
        const QPointF corner(base.x() + run, base.y());

        p.setPen(QPen(QColor(0x37, 0x47, 0x4f), 3));
        p.setBrush(QColor(0xec, 0xef, 0xf1));
        p.drawPolygon(QPolygonF({base, corner, top}));
        p.setBrush(Qt::NoBrush);
        // A 60 px arc from 0° to 30° around the base corner marks the angle. Its label sits 70 px
        // to the right of the base.
        p.drawArc(QRectF(base.x() - 60, base.y() - 60, 120, 120), 0, 30 * 16);
        p.setFont(sansFont(h * 0.06, QFont::Normal));
        p.drawText(QPointF(base.x() + 70, base.y() - 12), u"30°"_s);

        // The block sits half-way up the slope, rotated with it; the forces are
        // drawn first so they seem to act from the block's centre.
        const QPointF mid = base + (top - base) * 0.55;
        const qreal side = h * 0.2;
        // Moves from the slope point mid by half a side along the slope's outward normal (−sin,
        // −cos), which gives the middle of the square resting there.
        const QPointF centre = mid + QPointF(-side / 2 * qSin(angle), -side / 2 * qCos(angle));
        // d is the unit direction and n its perpendicular, which together give a head 14 px long
        // and 14 px wide at the tip. from and to must differ, or d has no length to divide by.
        auto arrow = [&p](QPointF from, QPointF to, const QColor &colour) {
            p.setPen(QPen(colour, 3));
            p.drawLine(from, to);
            const QPointF d = (to - from) / std::hypot((to - from).x(), (to - from).y());
            const QPointF n(-d.y(), d.x());
            p.setBrush(colour);
            p.drawPolygon(QPolygonF({to, to - d * 14 + n * 7, to - d * 14 - n * 7}));
        };
        // Weight points straight down for 0.32 h; the normal force points along the outward normal
        // for 0.3 h.
        const QPointF weightTip = centre + QPointF(0, h * 0.32);
        const QPointF normalTip = centre + QPointF(-h * 0.3 * qSin(angle), -h * 0.3 * qCos(angle));
        arrow(centre, weightTip, QColor(0xc6, 0x28, 0x28));
        arrow(centre, normalTip, QColor(0x2e, 0x7d, 0x32));

        // save/restore confine the translation and rotation to the block, so the labels after it
        // use plain figure coordinates.
        p.save();
        p.translate(mid);
        // −30 turns counter-clockwise on screen, matching the slope as it rises to the right. The
        // rectangle spans y from −side to 0, so its bottom edge lies on the slope at mid.
        p.rotate(-30);
        p.setBrush(QColor(0xff, 0x8f, 0x00));
        p.setPen(QPen(QColor(0xe6, 0x51, 0x00), 3));
        p.drawRect(QRectF(-side / 2, -side, side, side));
        p.setPen(Qt::black);
        p.setFont(sansFont(h * 0.042, QFont::Bold));
        p.drawText(QRectF(-side / 2, -side, side, side), Qt::AlignCenter, u"10 kg"_s);
        p.restore();

        p.setFont(sansFont(h * 0.055, QFont::Bold));
        p.setPen(QColor(0xc6, 0x28, 0x28));
        p.drawText(weightTip + QPointF(10, -4), u"mg"_s);
        p.setPen(QColor(0x2e, 0x7d, 0x32));
        p.drawText(normalTip + QPointF(-28, -6), u"N"_s);
    });
}
