/*
 * A clickable tile that wraps a check box with a title and a word-wrapped subtitle; a click
 * anywhere on the tile toggles the box, and the box's toggled signal is forwarded as the tile's
 * own.
 */
#include "ui/content_form/check_tile.h"

#include "ui/theme/my_text.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CheckTile::CheckTile(const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent)
    , m_box(new QCheckBox)
{
    setObjectName(u"CheckTile"_s);
    setCursor(Qt::PointingHandCursor);
    // The box has no text of its own, so the title serves as its accessible name.
    m_box->setAccessibleName(title);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *titleLabel = MyText::subtitle(title);
    titleLabel->setObjectName(u"tileTitle"_s);
    QLabel *subtitleLabel = MyText::captions(subtitle);
    subtitleLabel->setObjectName(u"tileSubtitle"_s);
    subtitleLabel->setWordWrap(true);
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    row->addWidget(m_box, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    connect(m_box, &QCheckBox::toggled, this, &CheckTile::toggled);
}

bool CheckTile::isChecked() const
{
    return m_box->isChecked();
}

void CheckTile::setChecked(bool checked)
{
    m_box->setChecked(checked);
}

void CheckTile::mouseReleaseEvent(QMouseEvent *event)
{
    // Toggles only for a left-button release inside the tile, so dragging out before releasing
    // does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_box->toggle();
}
