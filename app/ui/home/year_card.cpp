/*
 * Builds the card of one semester: name, department, price and subscription length stacked on the
 * left, then an admin-only delete button and an arrow. open goes to the semester's subjects and
 * edit to the semester form, both built from the stored semester and department.
 */
#include "ui/home/year_card.h"

#include "core/async/detached_task.h"
#include "core/auth/auth_controller.h"
#include "core/home/home_provider.h"
#include "ui/home/home_routes.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/theme/my_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

YearCard::YearCard(const Semester &semester, const Department &department, std::function<void()> onDelete,
                   QWidget *parent)
    : PressableCard(parent)
    , m_semester(semester)
    , m_department(department)
{
    setObjectName(u"yearCard"_s);
    setAccessibleName(semester.name());
    auto *name = MyText::title(semester.name(), {.size = 18, .color = Qt::white, .maxLine = 1});
    name->setObjectName(u"semesterName"_s);
    auto *departmentName =
        MyText::captions(department.name(), {.size = 12, .color = QColor(0xC7, 0xD2, 0xE0), .maxLine = 1});
    departmentName->setObjectName(u"departmentName"_s);
    auto *price = MyText::title(priceText(semester), {.size = 15, .color = QColor(0xFF, 0xC1, 0x07)});
    price->setObjectName(u"price"_s);
    auto *duration =
        MyText::captions(durationText(semester), {.size = 12, .color = QColor(0xC7, 0xD2, 0xE0)});
    duration->setObjectName(u"duration"_s);

    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(name);
    text->addWidget(departmentName);
    auto *facts = new QHBoxLayout;
    facts->setSpacing(14);
    facts->addWidget(price);
    facts->addWidget(duration);
    facts->addStretch(1);
    text->addLayout(facts);
    // The casts give the initializer list one element type; all four labels let presses fall
    // through so a tap anywhere on the text reaches the card.
    for (QLabel *label : {static_cast<QLabel *>(name), static_cast<QLabel *>(departmentName),
                          static_cast<QLabel *>(price), static_cast<QLabel *>(duration)})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(18, 12, 12, 12);
    row->setSpacing(10);
    row->addLayout(text, 1);
    if (AuthController::isAdminUser()) {
        // An empty action from the caller is replaced by a deletion through the provider; with no
        // provider that press then does nothing.
        if (!onDelete)
            onDelete = [this] {
                if (HomeProvider *home = HomeProvider::of())
                    DetachedTask::start(home->delete_(m_semester), u"Deleting a semester"_s);
            };
        row->addWidget(makeDeleteButton(std::move(onDelete)), 0, Qt::AlignVCenter);
    }
    row->addWidget(makeArrow(), 0, Qt::AlignVCenter);
}

QString YearCard::priceText(const Semester &semester)
{
    return u"₹"_s + QString::number(semester.price());
}

QString YearCard::durationText(const Semester &semester)
{
    return u"Duration: "_s + QString::number(semester.subscriptionMonth()) + u" Months"_s;
}

void YearCard::open()
{
    WRouterPP::push(this, HomeRoutes::subjects(m_semester, m_department));
}

void YearCard::edit()
{
    // The admin flag is passed as the push condition, and the form receives the semester and its
    // department as JSON.
    WRouterPP::pushIf(this, AuthController::isAdminUser(),
                      HomeRoutes::contentFormWith(
                          DataType::Semester,
                          Json{{"semester", m_semester.toJson()}, {"department", m_department.toJson()}}));
}
