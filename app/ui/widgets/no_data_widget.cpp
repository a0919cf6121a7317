/*
 * Lays out an inbox icon, a centred title and a grey caption in a column with equal stretches
 * above and below, so the group sits in the vertical middle. The Kind constructor looks up its two
 * strings through titleFor and messageFor, and title() and message() read them back from the
 * labels.
 */
#include "ui/widgets/no_data_widget.h"

#include "ui/theme/my_text.h"

#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

NoDataWidget::NoDataWidget(const QString &title, const QString &message, QWidget *parent) : QWidget(parent)
{
    auto *icon = new QLabel(this);
    // The icon is rendered once at 96 by 96 pixels from the resource and does not scale with the
    // widget.
    icon->setPixmap(QIcon(u":/quenlo/widgets/inbox.svg"_s).pixmap(96, 96));
    icon->setAlignment(Qt::AlignCenter);

    m_title = MyText::title(title, {.size = 18, .align = Qt::AlignCenter});
    m_title->setObjectName(u"noDataTitle"_s);
    m_message =
        MyText::captions(message, {.size = 14, .color = QColor(0x8A, 0x8A, 0x8A), .align = Qt::AlignCenter});
    m_message->setObjectName(u"noDataMessage"_s);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    column->addStretch(1);
    column->addWidget(icon);
    column->addWidget(m_title);
    column->addWidget(m_message);
    column->addStretch(1);
}

NoDataWidget::NoDataWidget(Kind kind, QWidget *parent)
    : NoDataWidget(titleFor(kind), messageFor(kind), parent)
{}

QString NoDataWidget::titleFor(Kind kind)
{
    switch (kind) {
    case Kind::Departments:
        return u"No departments found !"_s;
    // MySemesters and Semesters share one title but get different messages.
    case Kind::MySemesters:
    case Kind::Semesters:
        return u"No semester's found !"_s;
    case Kind::Subjects:
        return u"No subject's found !"_s;
    case Kind::RecordedClasses:
        return u"No recorded classes found !"_s;
    case Kind::Notes:
        return u"No note's found !"_s;
    case Kind::Mcqs:
        return u"No mcq's found !"_s;
    case Kind::MockTests:
        return u"No mock tests found !"_s;
    case Kind::Transactions:
        return u"No transactions found !"_s;
    }
    // Only a value outside the enumerators reaches this line; it yields an empty string, as it
    // does in messageFor.
    return {};
}

QString NoDataWidget::messageFor(Kind kind)
{
    switch (kind) {
    case Kind::Departments:
        // Each kind has its own message here, unlike the titles above.
        return u"No departments were not added by teacher"_s;
    case Kind::MySemesters:
        return u"No Semesters are subscribed by you"_s;
    case Kind::Semesters:
        return u"No Semesters were not added by teacher"_s;
    case Kind::Subjects:
        return u"No subjects were not added by teacher"_s;
    case Kind::RecordedClasses:
        return u"No recorded classes were not added by teacher"_s;
    case Kind::Notes:
        return u"No notes were not added by teacher"_s;
    case Kind::Mcqs:
        return u"No mcq were not added by teacher"_s;
    case Kind::MockTests:
        return u"No mock tests were not added by teacher"_s;
    case Kind::Transactions:
        return u"No transactions were not added by teacher"_s;
    }
    return {};
}

QString NoDataWidget::title() const
{
    return m_title->text();
}

QString NoDataWidget::message() const
{
    return m_message->text();
}
