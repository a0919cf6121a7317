#include "widgets/app_logo.h"

#include "theme/app_theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {
const QString kName = u"Quenlo"_s;
}

AppLogo::AppLogo(int markSize, QWidget *parent)
    : QWidget(parent)
    , m_markSize(markSize)
{
    setAccessibleName(kName);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont AppLogo::nameFont() const
{
    QFont font = AppTheme::font();
    font.setPixelSize(qRound(m_markSize * 0.62));
    font.setWeight(QFont::Bold);
    font.setLetterSpacing(QFont::PercentageSpacing, 104);
    return font;
}

QSize AppLogo::sizeHint() const
{
    const QFontMetrics metrics(nameFont());
    return {m_markSize + m_markSize / 4 + metrics.horizontalAdvance(kName) + 2, m_markSize};
}

void AppLogo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int top = (height() - m_markSize) / 2;
    const QRectF mark(0, top, m_markSize, m_markSize);
    // The mark: a rounded brand square holding a white open ring with a tail.
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::brand());
    painter.drawRoundedRect(mark, m_markSize * 0.22, m_markSize * 0.22);
    QPen ring(Qt::white, m_markSize * 0.11, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(ring);
    painter.setBrush(Qt::NoBrush);
    const QRectF circle = mark.adjusted(m_markSize * 0.24, m_markSize * 0.22, -m_markSize * 0.24, -m_markSize * 0.26);
    painter.drawArc(circle, 0, 360 * 16);
    painter.setPen(QPen(AppTheme::accent().lighter(150), m_markSize * 0.11, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(mark.left() + m_markSize * 0.58, mark.top() + m_markSize * 0.62),
                     QPointF(mark.left() + m_markSize * 0.78, mark.top() + m_markSize * 0.82));

    painter.setPen(Qt::white);
    painter.setFont(nameFont());
    const QRectF text(m_markSize + m_markSize / 4.0, top, width() - m_markSize, m_markSize);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, kName);
}
