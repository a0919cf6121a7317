/*
 * A dark gradient tile on the home page that pushes the mock test route when clicked, or when
 * Enter, Return or Space is pressed while it has focus. The constructor lays out a title and a
 * two-line caption at the bottom. Both ignore the mouse, so every click reaches the tile itself.
 * paintEvent draws the rounded gradient, faint rings clipped to the tile's shape, and an accent
 * border while focused.
 */
#include "ui/home/mock_test_tile.h"

#include "ui/home/home_routes.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/theme/my_text.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

MockTestTile::MockTestTile(QWidget *parent) : QFrame(parent)
{
    setObjectName(u"mockTestTile"_s);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(u"Mock Test"_s);
    setMinimumHeight(150);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 18);
    column->setSpacing(4);
    // The stretch above the labels pushes the title and caption to the bottom edge.
    column->addStretch(1);
    auto *title = MyText::title(u"Mock Test"_s, {.size = 22, .color = Qt::white, .maxLine = 1});
    auto *caption =
        MyText::captions(u"Practice allocating time to different sections to improve speed and efficiency."_s,
                         {.size = 13, .color = QColor(0xD1, 0xD5, 0xDB), .maxLine = 2});
    for (QWidget *label : {static_cast<QWidget *>(title), static_cast<QWidget *>(caption)}) {
        // Clicks on the labels fall through to the tile, so mouseReleaseEvent sees them.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(label);
    }
}

void MockTestTile::open()
{
    WRouterPP::push(this, HomeRoutes::mockTests());
}

void MockTestTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    QLinearGradient fill(0, 0, width(), height());
    fill.setColorAt(0, QColor(0x11, 0x18, 0x27));
    fill.setColorAt(1, QColor(0x1E, 0x3A, 0x5F));
    painter.fillPath(path, fill);
    // A few faint rings on the right, as a quiet ornament.
    painter.setClipPath(path);
    painter.setPen(QPen(QColor(255, 255, 255, 28), 2));
    // Four rings of radius 40, 80, 120 and 160, all centred 60 px in from the right edge and 40 px
    // down; the clip keeps them inside the rounded shape.
    for (int r = 40; r <= 160; r += 40)
        painter.drawEllipse(QPointF(width() - 60, 40), r, r);
    if (hasFocus()) {
        // Clipping is switched off so the focus border, inset by 1 px for the 2 px pen, is drawn
        // whole.
        painter.setClipping(false);
        painter.setPen(QPen(QColor(0x04, 0x99, 0xD4), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
}

void MockTestTile::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a release still inside the tile opens it; pressing and then dragging off before letting
    // go does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        open();
    QFrame::mouseReleaseEvent(event);
}

void MockTestTile::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        open();
    else
        QFrame::keyPressEvent(event);
}
