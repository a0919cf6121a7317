/*
 * Builds the card of one subject in a semester's list: a name, a count line with an icon and a
 * label for each kind of counted record present, an admin-only delete button and an arrow. The
 * constructor makes a count label only when the static text helpers return non-empty text, so
 * m_chapters and m_notes stay null for a kind with no counted records. open and edit turn the
 * stored semester, department and subject into routes.
 */
#include "ui/home/subject_card.h"

#include "core/async/detached_task.h"
#include "core/auth/auth_controller.h"
#include "core/home/home_provider.h"
#include "ui/home/home_routes.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/theme/my_text.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Counts only records whose id is non-empty; for chapters with ids "a", "" and "b" the result is
// 2.
template<typename Record>
qsizetype withId(const QList<Record> &records)
{
    return std::count_if(records.begin(), records.end(), [](const Record &r) { return !r.id().isEmpty(); });
}

QLabel *countLabel(const QString &text)
{
    QLabel *label = MyText::captions(text, {.size = 13, .color = QColor(0xD1, 0xD5, 0xDB)});
    // Lets presses on the label fall through to the card underneath, so a tap on the text still
    // acts on the card.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QLabel *symbol(const QString &icon, const QString &glyph = {})
{
    auto *label = new QLabel;
    // An empty icon path selects the text glyph; otherwise the glyph argument is ignored and the
    // icon is drawn at 16 by 16.
    if (icon.isEmpty()) {
        label->setText(glyph);
        label->setStyleSheet(u"color: #81CCEA; font-size: 16px; background: transparent;"_s);
    } else {
        label->setPixmap(QIcon(icon).pixmap(16, 16));
    }
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

SubjectCard::SubjectCard(const Semester &semester, const Department &department, const Subject &subject,
                         QWidget *parent)
    : PressableCard(parent)
    , m_semester(semester)
    , m_department(department)
    , m_subject(subject)
{
    setObjectName(u"subjectCard"_s);
    setAccessibleName(subject.name());
    auto *name = MyText::title(subject.name(), {.size = 17, .color = Qt::white, .maxLine = 1});
    name->setObjectName(u"subjectName"_s);
    name->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *counts = new QHBoxLayout;
    counts->setSpacing(2);
    // Each icon and label pair is added only when its text is non-empty, so a subject without
    // chapters shows just the notes pair, and one with neither shows only the stretch.
    if (const QString text = chaptersText(subject); !text.isEmpty()) {
        counts->addWidget(symbol(u":/quenlo/home/book.svg"_s));
        counts->addWidget(m_chapters = countLabel(text));
    }
    if (const QString text = notesText(subject); !text.isEmpty()) {
        counts->addWidget(symbol({}, u"•"_s));
        counts->addWidget(m_notes = countLabel(text));
    }
    counts->addStretch(1);

    auto *text = new QVBoxLayout;
    text->setSpacing(4);
    text->addWidget(name);
    text->addLayout(counts);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(18, 10, 12, 10);
    row->setSpacing(10);
    row->addLayout(text, 1);
    if (AuthController::isAdminUser()) {
        row->addWidget(makeDeleteButton([this] {
                           // With no provider the press does nothing; otherwise the deletion runs
                           // detached from the card under the given description.
                           if (HomeProvider *home = HomeProvider::of())
                               DetachedTask::start(home->delete_(m_subject), u"Deleting a subject"_s);
                       }),
                       0, Qt::AlignVCenter);
    }
    row->addWidget(makeArrow(), 0, Qt::AlignVCenter);
}

QString SubjectCard::chaptersText(const Subject &subject)
{
    const qsizetype count = withId(subject.chapters());
    // Five chapters with ids give " 5+ Chapters ", spaces included; zero gives a null string,
    // which the constructor reads as no label.
    return count > 0 ? u" "_s + QString::number(count) + u"+ Chapters "_s : QString();
}

QString SubjectCard::notesText(const Subject &subject)
{
    const qsizetype count = withId(subject.notes());
    return count > 0 ? u" "_s + QString::number(count) + u"+ Notes "_s : QString();
}

void SubjectCard::open()
{
    WRouterPP::push(this, HomeRoutes::chapters(m_semester, m_department, m_subject));
}

void SubjectCard::edit()
{
    // The admin flag is passed as the push condition, and the form receives the semester, subject
    // and department as JSON.
    WRouterPP::pushIf(this, AuthController::isAdminUser(),
                      HomeRoutes::contentFormWith(DataType::Subject,
                                                  Json{{"semester", m_semester.toJson()},
                                                       {"subject", m_subject.toJson()},
                                                       {"department", m_department.toJson()}}));
}
