/*
 * A focusable, clickable row for one attempt. The constructor draws the badge and the score with
 * an empty phone, then starts loadUser as a detached coroutine that later fills in the name and
 * phone, or leaves them empty on failure. A left click, Return, Enter or Space pushes the
 * submission review, using the row's own copies of the attempt and the questions.
 */
#include "ui/mock/result_row.h"

#include "core/async/detached_task.h"
#include "core/log.h"
#include "core/models/user_model.h"
#include "ui/mock/mock_routes.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/my_text.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

ResultRow::ResultRow(int number, const MyMockTest &attempt, const QList<QuizQuestion> &questions,
                     QWidget *parent)
    : QFrame(parent)
    , m_attempt(attempt)
    , m_questions(questions)
    , m_name(MyText::title(
          QString(), {.size = 16, .width = QFont::DemiBold, .color = QColor(0x11, 0x18, 0x27), .maxLine = 1}))
    , m_detail(MyText::captions(QString(), {.size = 13, .color = QColor(0x4B, 0x55, 0x63)}))
{
    setObjectName(u"resultRow"_s);
    setCursor(Qt::PointingHandCursor);
    // Strong focus enables keyboard navigation and the :focus border set in the style sheet.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"QFrame#resultRow { background: white; border: 1px solid #E3E8EF; border-radius: 12px; }"
                  u"QFrame#resultRow:focus { border: 2px solid #0499D4; }"_s);

    auto *badge = new QLabel(QString::number(number));
    badge->setObjectName(u"badge"_s);
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(u"QLabel { background: %1; color: white; border-radius: 20px; font-weight: 700;"
                         u" font-size: 15px; }"_s.arg(AppTheme::brand().name()));
    m_name->setObjectName(u"userName"_s);
    m_detail->setObjectName(u"detail"_s);
    // Before the phone arrives, the first line is blank: with a result of "3" and five questions,
    // the text is "\nScore : 3/5".
    m_detail->setText(detailText(QString(), attempt, questions.size()));

    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(m_name);
    text->addWidget(m_detail);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(14);
    row->addWidget(badge, 0, Qt::AlignVCenter);
    row->addLayout(text, 1);
    // The child labels let mouse events pass through, so the release reaches this frame's
    // mouseReleaseEvent.
    for (QLabel *label : {badge, static_cast<QLabel *>(m_name), static_cast<QLabel *>(m_detail)})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The row shows at once; the user record arrives later.
    DetachedTask::start(loadUser(), u"Reading the user of a test result"_s);
}

QString ResultRow::detailText(const QString &phone, const MyMockTest &attempt, qsizetype questionCount)
{
    return phone + u"\nScore : "_s + attempt.result() + u"/"_s + QString::number(questionCount);
}

QCoro::Task<void> ResultRow::loadUser()
{
    // The row can be destroyed while the request is awaited; this guard is checked after the
    // await.
    QPointer<ResultRow> self(this);
    UserModel::Changes who;
    who.uid = m_attempt.userId();
    // A user record with only its uid set, which is used to request that user.
    const UserModel user = UserModel{}.copyWith(QString(), who);
    QString name;
    QString phone;
    try {
        const RespModel<UserModel> reply = co_await user.get();
        // A reply without details leaves both the name and the phone empty.
        if (reply.details) {
            name = reply.details->name().value_or(QString());
            phone = reply.details->phone().value_or(QString());
        }
    } catch (const std::exception &error) {
        Log::warning(u"The user of a test result could not be read: "_s + QString::fromUtf8(error.what()));
    }
    // Stops if the row was destroyed during the await, because its labels would be gone.
    if (!self)
        co_return;
    m_name->setText(name);
    m_detail->setText(detailText(phone, m_attempt, m_questions.size()));
}

void ResultRow::open()
{
    WRouterPP::push(this, MockRoutes::viewSubmission(m_questions, m_attempt));
}

void ResultRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left-button release inside the row opens it, so pressing and then dragging off the
    // row does not open it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        open();
    QFrame::mouseReleaseEvent(event);
}

void ResultRow::keyPressEvent(QKeyEvent *event)
{
    // Return, Enter and Space open the review; other keys go on to QFrame.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        open();
    else
        QFrame::keyPressEvent(event);
}
