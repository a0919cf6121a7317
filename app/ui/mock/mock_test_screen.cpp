#include "ui/mock/mock_test_screen.h"

#include "core/models/mock_test.h"
#include "ui/home/home_routes.h"
#include "ui/mock/mock_routes.h"
#include "ui/mock/mock_test_card.h"
#include "ui/navigation/screen_factory.h"
#include "ui/widgets/no_data_widget.h"
#include "ui/widgets/paged_list.h"

#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
const bool registered = ScreenFactory::registerRoute(
    HomeRoutes::mockTestsName(), [](const Route &) { return new MockTestScreen; }, u"Mock Tests"_s);
} // namespace

MockTestScreen::MockTestScreen(QWidget *parent) : CatalogueScreen(u"Mock Tests"_s, parent)
{
    setObjectName(u"MockTestScreen"_s);
    auto *model = new PagedRecords<MockTest>(
        [](qint64 page) { return MockTest{}.list(page, kPageSize, Json::object()); },
        PagedListModel::EmptyPage::EndsList);
    // A deletion's question may outlast the card that asked it, and even this screen.
    QPointer<MockTestScreen> self(this);
    const auto reload = [self] {
        if (self && self->list())
            self->list()->refresh();
    };
    PagedList *list = PagedList::of<MockTest>(
        model, [reload](const MockTest &test) { return new MockTestCard(test, reload); },
        new NoDataWidget(NoDataWidget::Kind::MockTests));
    list->setRowHeight(MockTestCard::kHeight);
    list->setHeader(
        makeHeader(u"Timed practice tests"_s,
                   u"Each test opens in its window. Once started, the timer keeps running until the "
                   u"window's length has passed, then the test is submitted for you."_s));
    setList(list);

    // Set only to show the button; the list reloads when the authoring screen closes, saved or not.
    setAddAction([] { return MockRoutes::createMockTest(); }, [] {});
    connect(addButton(), &QPushButton::clicked, this, [this] { m_authoring = true; });
}

void MockTestScreen::redraw()
{
    CatalogueScreen::redraw();
    // A purchase or a change of the attempts changes what the cards offer.
    if (list())
        list()->rebuildCards();
}

void MockTestScreen::showEvent(QShowEvent *event)
{
    CatalogueScreen::showEvent(event);
    if (m_authoring) {
        m_authoring = false;
        list()->refresh();
    }
}
