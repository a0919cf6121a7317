/*
 * A clickable, focusable card for one notification: date, title, body, an optional picture and,
 * for administrators given a delete callback, a bin button. The labels and picture ignore the
 * mouse, so releases reach the card, which calls the tap action with its record; Return, Enter and
 * Space do the same while it has focus. The card paints its own rounded grey panel, outlined in
 * the accent colour while focused, and reports its height for a width through its layout.
 */
#include "ui/notifications/notification_card.h"

#include "core/auth/auth_controller.h"
#include "core/models/local_date_time.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/my_text.h"
#include "ui/widgets/image_loader_tile.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QColor kPanel(0xEE, 0xEF, 0xF2);
} // namespace

NotificationCard::NotificationCard(NotificationModel record, TapAction onTap, std::function<void()> onDelete,
                                   QWidget *parent)
    : QFrame(parent)
    , m_record(std::move(record))
    , m_onTap(std::move(onTap))
    , m_date(MyText::subtitle(dateText(m_record.createdAt()), {.size = 13, .maxLine = 1}))
    , m_title(MyText::title(m_record.title(), {.size = 18, .maxLine = 2}))
    , m_body(MyText::captions(m_record.body(), {.size = 14, .color = QColor(0x4B, 0x55, 0x63)}))
{
    setObjectName(u"notificationCard"_s);
    setAccessibleName(m_record.title());
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_date->setObjectName(u"date"_s);
    // Hidden when createdAt does not parse, because dateText then returns an empty string.
    m_date->setVisible(!m_date->text().isEmpty());
    m_title->setObjectName(u"title"_s);
    m_title->setWordWrap(true);
    m_body->setObjectName(u"body"_s);
    m_body->setWordWrap(true);
    m_body->setVisible(!m_record.body().isEmpty());
    // Lets clicks on the text fall through to the card's own mouseReleaseEvent.
    for (QLabel *label : {m_date, m_title, m_body})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);
    column->addWidget(m_date);
    column->addWidget(m_title);
    column->addWidget(m_body);
    // Cards of one list share a height: what a shorter card leaves over sits
    // above its picture, so pictures and bins line up from card to card.
    column->addStretch(1);
    // The picture is created only for a non-empty image address.
    if (!m_record.image().isEmpty()) {
        m_picture = new ImageTile;
        m_picture->setObjectName(u"picture"_s);
        m_picture->setRadius(10);
        m_picture->setFixedHeight(kPictureHeight);
        m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_picture->setUrl(QUrl(m_record.image()));
        column->addSpacing(4);
        column->addWidget(m_picture);
    }
    // Needs both a callback and an administrator; either one alone shows no button.
    if (onDelete && AuthController::isAdminUser()) {
        m_delete = new QToolButton;
        m_delete->setObjectName(u"deleteButton"_s);
        m_delete->setIcon(QIcon(u":/quenlo/widgets/bin.svg"_s));
        m_delete->setIconSize(QSize(22, 22));
        m_delete->setToolTip(u"Delete"_s);
        m_delete->setAccessibleName(u"Delete"_s);
        m_delete->setFixedSize(38, 38);
        m_delete->setCursor(Qt::PointingHandCursor);
        // A radius of 19 on a 38-pixel button makes it round.
        m_delete->setStyleSheet(u"QToolButton { background: #FDECEC; border: none; border-radius: 19px; }"
                                u"QToolButton:hover { background: #F9D4D4; }"_s);
        // The button takes its own click, so deleting does not also trigger the card's tap action.
        connect(m_delete, &QToolButton::clicked, this, std::move(onDelete));
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(m_delete);
        column->addLayout(row);
    }
    setCursor(Qt::PointingHandCursor);
}

// Weekday, month and day in English whatever the system locale, with no year; an unparseable
// string gives empty text.
QString NotificationCard::dateText(const QString &createdAt)
{
    const std::optional<LocalDateTime> time = LocalDateTime::parse(createdAt);
    if (!time)
        return {};
    // The "MMMEd" skeleton in US English.
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(time->toDateTime().date(), u"ddd, MMM d"_s);
}

int NotificationCard::heightForWidth(int width) const
{
    // Lets wrapped text make the card taller as the width narrows.
    return layout()->totalHeightForWidth(width);
}

void NotificationCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Only the rounded shape is filled, so the corners show what is behind the card.
    shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.fillPath(shape, kPanel);
    if (hasFocus()) {
        painter.setPen(QPen(AppTheme::accent(), 2));
        // Inset by one pixel so the 2-pixel pen stays inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kRadius, kRadius);
    }
}

void NotificationCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Fires only if the release is still inside the card, so dragging off before releasing cancels
    // the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap(m_record);
    QFrame::mouseReleaseEvent(event);
}

void NotificationCard::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        && m_onTap) {
        m_onTap(m_record);
        // Returns without calling the base class, so the key is consumed.
        return;
    }
    QFrame::keyPressEvent(event);
}
