/*
 * A dark rounded card for one subscription. Administrators see the subscriber's name and phone
 * with a button that opens the account, then a divider. Other users see the semester name as the
 * title instead. Both then get the start and expiry dates and the semester and department names.
 * texts() gathers every label's text, and dateText() turns an optional timestamp into its date
 * part, or an empty string when absent.
 */
#include "ui/home/sub_card.h"

#include "core/auth/auth_controller.h"
#include "core/models/department.h"
#include "core/models/semester.h"
#include "core/models/user_model.h"
#include "ui/home/pressable_card.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/theme/my_text.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QColor kSoft(0xC7, 0xD2, 0xE0);
} // namespace

SubCard::SubCard(const Subscription &subscription, QWidget *parent)
    : QFrame(parent)
    , m_subscription(subscription)
{
    setObjectName(u"subCard"_s);
    // Missing joined records fall back to default-constructed ones, so the card still builds with
    // empty names.
    const UserModel user = subscription.users().isEmpty() ? UserModel() : subscription.users().constFirst();
    const Semester semester =
        subscription.semesters().isEmpty() ? Semester() : subscription.semesters().constFirst();
    const Department department =
        subscription.departments().isEmpty() ? Department() : subscription.departments().constFirst();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 12, 12, 12);
    column->setSpacing(4);
    // Administrator status is checked once, here; the card keeps this layout if the status changes
    // later.
    if (AuthController::isAdminUser()) {
        auto *who = new QVBoxLayout;
        who->setSpacing(0);
        who->addWidget(
            MyText::title(user.name().value_or(QString()), {.size = 16, .color = Qt::white, .maxLine = 1}));
        who->addWidget(
            MyText::captions(user.phone().value_or(QString()), {.size = 12, .color = kSoft, .maxLine = 1}));
        m_info = new QToolButton;
        m_info->setObjectName(u"userInfo"_s);
        m_info->setIcon(QIcon(u":/quenlo/home/info.svg"_s));
        m_info->setIconSize(QSize(24, 24));
        m_info->setToolTip(u"Open the account"_s);
        m_info->setCursor(Qt::PointingHandCursor);
        m_info->setStyleSheet(
            u"QToolButton { background: transparent; border: none; border-radius: 16px; padding: 4px; }"
            u"QToolButton:hover { background: rgba(255,255,255,0.12); }"_s);
        connect(m_info, &QToolButton::clicked, this,
                [this, user] { WRouterPP::push(this, Route::editAccount(user.toJson())); });
        auto *head = new QHBoxLayout;
        head->addLayout(who, 1);
        head->addWidget(m_info, 0, Qt::AlignVCenter);
        column->addLayout(head);
        auto *divider = new QFrame;
        divider->setFixedHeight(1);
        divider->setStyleSheet(u"background: rgba(255,255,255,0.18); border: none;"_s);
        column->addWidget(divider);
    } else {
        column->addWidget(MyText::title(semester.name(), {.size = 16, .color = Qt::white, .maxLine = 1}));
    }
    auto *dates = new QHBoxLayout;
    dates->setSpacing(16);
    dates->addWidget(MyText::captions(dateText(subscription.time()), {.size = 13, .color = Qt::white}));
    dates->addWidget(MyText::captions(u"Expires "_s + dateText(subscription.expiryTime()),
                                      {.size = 13, .color = QColor(0xFF, 0xC1, 0x07)}));
    dates->addStretch(1);
    column->addLayout(dates);
    // For non-administrators the semester name appears both as the title and here as a caption.
    column->addWidget(MyText::captions(semester.name(), {.size = 13, .color = kSoft, .maxLine = 1}));
    column->addWidget(MyText::captions(department.name(), {.size = 12, .color = kSoft, .maxLine = 1}));
}

QStringList SubCard::texts() const
{
    QStringList shown;
    // findChildren is recursive, so labels inside nested layouts are gathered too, including the
    // date captions.
    for (const QLabel *label : findChildren<QLabel *>())
        shown.append(label->text());
    return shown;
}

QString SubCard::dateText(const std::optional<Timestamp> &instant)
{
    // A missing timestamp gives an empty string, so the expiry label reads just "Expires ".
    if (!instant)
        return {};
    // The ISO text is cut at the first 'T', so only the date part remains whether or not toDate()
    // carries a time.
    return instant->toDate().toString(Qt::ISODate).section(u'T', 0, 0);
}

void SubCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), PressableCard::kRadius, PressableCard::kRadius);
    // A flat fill with no gradient and no focus ring; this card is a plain QFrame and takes no
    // presses.
    painter.fillPath(shape, PressableCard::darkBackground());
}
