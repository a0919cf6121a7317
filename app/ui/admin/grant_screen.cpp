/*
 * Lays out the grant form and drives one grant through the subclass hooks: ready decides whether
 * "Activate" does anything, grant does the write, and failureText starts the error toast. A click
 * starts activate as a detached task, which raises the veil and the saving flag, awaits grant,
 * then either pops the screen with true or shows the error and keeps the form. Subclasses add
 * their fields with addSelect and must call updateActivate after each choice, because nothing here
 * recolours the button on its own.
 */
#include "ui/admin/grant_screen.h"

#include "core/async/detached_task.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/theme/top_bar.h"
#include "ui/widgets/busy_veil.h"
#include "ui/widgets/select_box.h"
#include "ui/widgets/toast.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Largest width of the form column, in pixels.
constexpr int kFormWidth = 560;
} // namespace

GrantScreen::GrantScreen(UserModel user, QWidget *parent)
    : QWidget(parent)
    , m_user(std::move(user))
    , m_fields(new QVBoxLayout)
    , m_activate(new QPushButton(u"Activate"_s))
    , m_veil(new BusyVeil(this))
{
    setProperty("role", u"page"_s);
    setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new TopBar(QString()));

    // The fields keep a readable width on a wide window and fill a narrow one.
    auto *form = new QWidget;
    form->setMaximumWidth(kFormWidth);
    auto *formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(20, 24, 20, 20);
    formColumn->setSpacing(16);
    m_fields->setSpacing(14);
    formColumn->addLayout(m_fields);
    formColumn->addStretch(1);
    m_activate->setObjectName(u"activate"_s);
    m_activate->setCursor(Qt::PointingHandCursor);
    m_activate->setMinimumHeight(48);
    formColumn->addWidget(m_activate);
    auto *centre = new QHBoxLayout;
    centre->addStretch(1);
    // The 100-to-1 stretches let the form take nearly all of a narrow window; once it reaches
    // kFormWidth the side stretches take the rest and centre it.
    centre->addWidget(form, 100);
    centre->addStretch(1);
    column->addLayout(centre, 1);

    connect(m_activate, &QPushButton::clicked, this, [this] {
        // The button is never disabled, so this check is what makes an unready form ignore the
        // click, and m_saving stops a second grant while one is awaited.
        if (ready() && !m_saving)
            DetachedTask::start(activate(), u"Granting to a user"_s);
    });
}

SelectBox *GrantScreen::addSelect(const QString &hint, const QString &name)
{
    auto *box = new SelectBox;
    box->setObjectName(name);
    box->setPlaceholderText(hint);
    box->setAccessibleName(hint);
    box->setMinimumHeight(48);
    m_fields->addWidget(box);
    return box;
}

void GrantScreen::updateActivate()
{
    const bool ok = ready();
    m_activate->setProperty("ready", ok);
    // Amber with dark text when ready, grey with light text otherwise; the whole sheet is rebuilt
    // on each call.
    m_activate->setStyleSheet(
        u"QPushButton { background: %1; color: %2; border: none; border-radius: 8px; font-size: 16px;"
        u" font-weight: 700; }"
        u"QPushButton:focus { border: 2px solid #3070C5; }"_s.arg(ok ? u"#FFB300"_s : u"#BDBDBD"_s,
                                                                  ok ? u"#111111"_s : u"#F5F5F5"_s));
}

QCoro::Task<void> GrantScreen::activate()
{
    // The screen may be closed while grant is awaited; the guard lets the coroutine notice that
    // afterwards.
    QPointer<GrantScreen> self(this);
    m_saving = true;
    m_veil->setBusy(true);
    QCoro::Task<Result<void>> pending = grant();
    const Result<void> granted = co_await pending;
    // Once the screen is gone, its flag and veil are left alone and no toast or pop is attempted.
    if (!self)
        co_return;
    m_saving = false;
    m_veil->setBusy(false);
    if (!granted) {
        // The choice stays as it was for another try; the toast reads like "Subscription not
        // activated: " followed by the service's error.
        Toast::show(this, failureText() + u": "_s + granted.error());
        co_return;
    }
    // Pops with true so the screen that opened this one can tell a grant was saved.
    WRouterPP::pop(this, true);
}
