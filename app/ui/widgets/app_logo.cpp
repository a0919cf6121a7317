/*
 * Paints the brand mark and the application's name beside it, the mark centred vertically and the
 * name after a gap of a quarter of the mark's size; nameFont scales the name to the mark.
 */
#include "ui/widgets/app_logo.h"

#include "ui/theme/app_theme.h"
#include "ui/theme/brand_mark.h"

#include <QFontMetrics>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {
const QString kName = u"Quenlo"_s;
}

AppLogo::AppLogo(int markSize, QWidget *parent) : QWidget(parent), m_markSize(markSize)
{
    setAccessibleName(kName);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont AppLogo::nameFont() const
{
    QFont font = AppTheme::font();
    // The name is 0.62 of the mark's height: a 40 px mark gives a 25 px font.
    font.setPixelSize(qRound(m_markSize * 0.62));
    font.setWeight(QFont::Bold);
    font.setLetterSpacing(QFont::PercentageSpacing, 104);
    return font;
}

QSize AppLogo::sizeHint() const
{
    const QFontMetrics metrics(nameFont());
    // Mark, gap, name and 2 px of slack; a 40 px mark leaves a 10 px gap.
    return {m_markSize + m_markSize / 4 + metrics.horizontalAdvance(kName) + 2, m_markSize};
}

void AppLogo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int top = (height() - m_markSize) / 2;
    BrandMark::paint(painter, QRectF(0, top, m_markSize, m_markSize));

    painter.setPen(Qt::white);
    painter.setFont(nameFont());
    const QRectF text(m_markSize + m_markSize / 4.0, top, width() - m_markSize, m_markSize);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, kName);
}
