/*
 * Builds a card for one user and runs its actions and deletes as detached tasks through the
 * catalogue state holder. The constructor lays out a head row, a scrolling column of rows made by
 * subscriptionRow, and the action row. Each action button hands its action, a copy of the user and
 * the changed callback to the static run, so the task needs nothing of the card once it has
 * started. semesterName and departmentName find a subscription's names among the semesters and
 * departments carried on the user, and return an empty string when there is no match.
 */
#include "ui/admin/user_card.h"

#include "core/async/detached_task.h"
#include "core/home/home_provider.h"
#include "ui/home/sub_card.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/theme/my_text.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QColor kMuted(0x6B, 0x72, 0x80);

QFrame *divider()
{
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(u"background: #E5E7EB; border: none;"_s);
    return line;
}

// A flat, borderless text button in the given colour, tinted only on hover or focus.
QPushButton *actionText(const QString &text, const QString &name, const QString &colour)
{
    auto *button = new QPushButton(text);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    // A text action: the theme's raised shadow would blur behind its letters.
    button->setFlat(true);
    button->setStyleSheet(
        u"QPushButton { background: transparent; color: %1; border: none; font-size: 14px;"
        u" font-weight: 600; padding: 4px 10px; border-radius: 6px; }"
        u"QPushButton:hover, QPushButton:focus { background: rgba(0,0,0,0.06); }"_s.arg(colour));
    return button;
}

} // namespace

UserCard::UserCard(const UserModel &user, std::function<void()> changed, QWidget *parent)
    : QFrame(parent)
    , m_user(user)
    , m_changed(std::move(changed))
    , m_info(new QToolButton)
    , m_activateSubscription(actionText(u"Activate Subscription"_s, u"activateSubscription"_s, u"#1E6FD9"_s))
    , m_activateExam(actionText(u"Activate Exam"_s, u"activateExam"_s, u"#2E7D32"_s))
    , m_resetDevice(actionText(u"Reset Device"_s, u"resetDevice"_s, u"#D32F2F"_s))
{
    setObjectName(u"userCard"_s);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        u"QFrame#userCard { background: white; border: 1px solid #E5E7EB; border-radius: 12px; }"_s);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 10, 8);
    column->setSpacing(6);

    auto *who = new QVBoxLayout;
    who->setSpacing(0);
    QLabel *name = MyText::title(
        user.name().value_or(QString()),
        {.size = 16, .width = QFont::DemiBold, .color = QColor(0x11, 0x18, 0x27), .maxLine = 1});
    name->setObjectName(u"userName"_s);
    QLabel *phone =
        MyText::captions(user.phone().value_or(QString()), {.size = 13, .color = kMuted, .maxLine = 1});
    phone->setObjectName(u"userPhone"_s);
    who->addWidget(name);
    who->addWidget(phone);
    m_info->setObjectName(u"userInfo"_s);
    m_info->setIcon(QIcon(u":/quenlo/home/info.svg"_s));
    m_info->setIconSize(QSize(26, 26));
    m_info->setToolTip(u"Open the profile"_s);
    m_info->setCursor(Qt::PointingHandCursor);
    m_info->setStyleSheet(
        u"QToolButton { background: transparent; border: none; border-radius: 18px; padding: 4px; }"
        u"QToolButton:hover, QToolButton:focus { background: rgba(255,179,0,0.15); }"_s);
    connect(m_info, &QToolButton::clicked, this,
            [this] { WRouterPP::push(this, Route::editAccount(m_user.toJson())); });
    auto *head = new QHBoxLayout;
    head->addLayout(who, 1);
    head->addWidget(m_info, 0, Qt::AlignVCenter);
    column->addLayout(head);
    column->addWidget(divider());

    // The subscriptions scroll inside the card, which keeps the list's fixed row height.
    auto *subscriptions = new QWidget;
    subscriptions->setObjectName(u"subscriptions"_s);
    auto *rows = new QVBoxLayout(subscriptions);
    rows->setContentsMargins(0, 0, 4, 0);
    rows->setSpacing(4);
    // With no subscriptions a single placeholder line stands in for the rows.
    if (user.subscriptions().isEmpty()) {
        QLabel *none =
            MyText::captions(u"User don't have any subscriptions"_s, {.size = 13, .color = kMuted});
        none->setObjectName(u"noSubscriptions"_s);
        rows->addWidget(none);
    }
    // Dividers go only between rows: three subscriptions give row, divider, row, divider, row.
    for (qsizetype i = 0; i < user.subscriptions().size(); ++i) {
        if (i > 0)
            rows->addWidget(divider());
        rows->addWidget(subscriptionRow(user.subscriptions().at(i)));
    }
    // The trailing stretch keeps a few rows at the top instead of spreading them over the scroll
    // area.
    rows->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidget(subscriptions);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // With the widget resizable and no horizontal bar, the rows are fitted to the card's width and
    // scroll only vertically.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both the scroll area and its viewport are made transparent so the white card shows through.
    scroll->setStyleSheet(u"QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"_s);
    column->addWidget(scroll, 1);
    column->addWidget(divider());

    auto *actions = new QHBoxLayout;
    actions->setSpacing(4);
    actions->addWidget(m_activateSubscription);
    actions->addWidget(m_activateExam);
    actions->addWidget(m_resetDevice);
    actions->addStretch(1);
    column->addLayout(actions);
    // A missing device id and an empty one both hide Reset Device.
    m_resetDevice->setVisible(!user.deviceId().value_or(QString()).isEmpty());

    // The card's user and callback are copied into run's arguments at click time, so the task
    // keeps its own copies.
    const auto start = [this](Action action) {
        DetachedTask::start(run(action, m_user, m_changed), u"An action on a user"_s);
    };
    connect(m_activateSubscription, &QPushButton::clicked, this,
            [start] { start(Action::ActivateSubscription); });
    connect(m_activateExam, &QPushButton::clicked, this, [start] { start(Action::ActivateExam); });
    connect(m_resetDevice, &QPushButton::clicked, this, [start] { start(Action::ResetDevice); });
}

QPushButton *UserCard::actionButton(Action action) const
{
    switch (action) {
    case Action::ActivateSubscription:
        return m_activateSubscription;
    case Action::ActivateExam:
        return m_activateExam;
    case Action::ResetDevice:
        return m_resetDevice;
    }
    // Reached only for a value outside the enum; each listed action returns its own button.
    return nullptr;
}

QString UserCard::semesterName(const UserModel &user, const Subscription &subscription)
{
    // The first semester whose id matches the subscription's semester id gives the name; no match
    // gives an empty string.
    for (const Semester &semester : user.semesters())
        if (semester.id() == subscription.semesterId())
            return semester.name();
    return {};
}

QString UserCard::departmentName(const UserModel &user, const Subscription &subscription)
{
    QString departmentId;
    // This loop does not stop at the first match, so if two semesters share the id, the last one's
    // department id is used.
    for (const Semester &semester : user.semesters())
        if (semester.id() == subscription.semesterId())
            departmentId = semester.departmentId();
    // An unknown semester, or one without a department id, gives an empty name without searching
    // the departments.
    if (departmentId.isEmpty())
        return {};
    for (const Department &department : user.departments())
        if (department.id() == departmentId)
            return department.name();
    return {};
}

QWidget *UserCard::subscriptionRow(const Subscription &subscription)
{
    auto *row = new QWidget;
    row->setObjectName(u"subscriptionRow"_s);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    QLabel *date =
        MyText::subtitle(SubCard::dateText(subscription.time()),
                         {.size = 14, .weight = QFont::DemiBold, .color = QColor(0x11, 0x18, 0x27)});
    texts->addWidget(date);
    auto *details = new QHBoxLayout;
    details->setSpacing(14);
    details->addWidget(
        MyText::captions(semesterName(m_user, subscription), {.size = 13, .color = kMuted, .maxLine = 1}));
    details->addWidget(
        MyText::captions(departmentName(m_user, subscription), {.size = 13, .color = kMuted, .maxLine = 1}));
    details->addWidget(MyText::captions(u"Expires "_s + SubCard::dateText(subscription.expiryTime()),
                                        {.size = 13, .color = QColor(0xB2, 0x6A, 0x00), .maxLine = 1}));
    details->addStretch(1);
    texts->addLayout(details);

    auto *remove = new QToolButton;
    remove->setObjectName(u"deleteSubscription"_s);
    remove->setIcon(QIcon(u":/quenlo/admin/bin_outline.svg"_s));
    remove->setIconSize(QSize(22, 22));
    remove->setToolTip(u"Delete this subscription"_s);
    remove->setCursor(Qt::PointingHandCursor);
    remove->setStyleSheet(
        u"QToolButton { background: transparent; border: none; border-radius: 16px; padding: 4px; }"
        u"QToolButton:hover, QToolButton:focus { background: rgba(229,57,53,0.12); }"_s);
    // The subscription is captured by value, so the delete still has it if the card is gone by
    // then. Without a holder, the click does nothing, and the card never removes the row itself.
    connect(remove, &QToolButton::clicked, this, [subscription] {
        if (HomeProvider *home = HomeProvider::of())
            DetachedTask::start(home->delete_(subscription), u"Deleting a user's subscription"_s);
    });
    // Appended as rows are built, which keeps deleteButtons in list order.
    m_deletes.append(remove);

    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addLayout(texts, 1);
    layout->addWidget(remove, 0, Qt::AlignVCenter);
    return row;
}

QCoro::Task<void> UserCard::run(Action action, UserModel user, std::function<void()> changed)
{
    // With no holder, the action is dropped and changed never runs.
    HomeProvider *home = HomeProvider::of();
    if (!home)
        co_return;
    // The two activations are chosen by name; every other action resets the device.
    QCoro::Task<bool> pending = action == Action::ActivateSubscription ? home->activateSub(user)
        : action == Action::ActivateExam                               ? home->activateTest(user)
                                                                       : home->resetUserDevice(user);
    const bool answered = co_await pending;
    // changed runs only on a true answer and only when one was given; a false answer leaves
    // everything as it was.
    if (answered && changed)
        changed();
}
