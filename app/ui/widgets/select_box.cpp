#include "ui/widgets/select_box.h"

#include "ui/theme/app_theme.h"

#include <QAbstractItemView>
#include <QStyle>
#include <QStylePainter>
#include <QWheelEvent>

SelectBox::SelectBox(QWidget *parent) : QComboBox(parent)
{
    // Not WheelFocus: a wheel passing over the box must not take it.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

QString SelectBox::shownText() const
{
    if (currentIndex() < 0)
        return placeholderText();
    const QString shortText = itemData(currentIndex(), kShortTextRole).toString();
    return shortText.isEmpty() ? currentText() : shortText;
}

void SelectBox::wheelEvent(QWheelEvent *event)
{
    if (!hasFocus() && !view()->isVisible()) {
        // Handed on to the parents, so the page under the pointer scrolls.
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void SelectBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText = placeholderShown() ? QString() : shownText();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (!placeholderShown()) {
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
        return;
    }
    // The hint in the hint colour, where the chosen text would stand.
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    painter.setPen(AppTheme::hint());
    painter.drawText(field, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(placeholderText(), Qt::ElideRight, field.width()));
}
