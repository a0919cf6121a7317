// The announcement inbox against a real qn-service, driven as a user would:
// the first twenty of twenty-five announcements, no controls for a student,
// the administrator's add button and bin (which deletes at once and lists
// again), a tap that does nothing, and a page the records of which cannot be
// read showing "No Notifications".

#include "core/models/notification_model.h"
#include "e2e/screen_harness.h"
#include "ui/home/home_routes.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/notifications/notification_card.h"
#include "ui/notifications/notification_screen.h"
#include "ui/widgets/no_data_widget.h"
#include "ui/widgets/paged_list.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Pads i with zeros to twelve digits after the fixed prefix, so 7 ends in "000000000007" and 25 in
// "000000000025"; seeding and the test that overwrites one record both build ids through it, so
// the ids always match.
QString announcementId(int i)
{
    return u"f9000000-0000-4000-8000-%1"_s.arg(i, 12, 10, QLatin1Char('0'));
}

} // namespace

class TestNotificationScreen : public QObject
{
    Q_OBJECT

private:
    // Signs in as the chosen seeded user, waits for the user to load, then opens the notifications
    // route through the harness and returns the screen it shows.
    NotificationScreen *showInbox(bool admin)
    {
        SharedPreferencesServices::setUid(admin ? m_admin : m_student);
        SharedPreferencesServices::setIsLoggedIn(true);
        QCoro::waitFor(m_ui->auth->getUser());
        // Returns null when the loaded admin flag does not match the role asked for, so the
        // caller's QVERIFY fails instead of testing the wrong role.
        if (AuthController::isAdminUser() != admin)
            return nullptr;
        auto *inbox = qobject_cast<NotificationScreen *>(m_ui->show(Route(HomeRoutes::notificationsName())));
        return inbox;
    }

    // A listing counts as done when the model is Ended or Ready; a model still loading or Failed
    // does not.
    static bool listed(NotificationScreen *inbox)
    {
        return inbox->list()->model()->state() == PagedListModel::State::Ended
            || inbox->list()->model()->state() == PagedListModel::State::Ready;
    }

    static QStringList titles(NotificationScreen *inbox)
    {
        // The cast assumes the screen's list holds PagedRecords<NotificationModel>; titles are
        // read from the model's records, not from built cards, so rows out of view count too.
        auto *model = static_cast<PagedRecords<NotificationModel> *>(inbox->list()->model());
        QStringList titles;
        for (const NotificationModel &record : model->records())
            titles.append(record.title());
        return titles;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_ui = std::make_unique<ScreenHarness>();
        QString error;
        QVERIFY2(m_ui->start(&error), qPrintable(error));
        m_student = m_ui->seedUser({{"phone", "+919876500002"}});
        m_admin = m_ui->seedUser({{"phone", "+919876500001"}, {"is_admin", 1}});
        // Seeds twenty-five announcements: odd i gets type "other" and even i gets "payment", so 1
        // is "other" and 2 is "payment".
        for (int i = 1; i <= 25; ++i) {
            QVERIFY(m_ui->service.put(
                u"notifications"_s, announcementId(i),
                {{"id", announcementId(i).toStdString()},
                 {"title", u"Announcement %1"_s.arg(i).toStdString()},
                 {"body", "Notes for the next unit are up. Read them before Monday's class."},
                 {"image", ""},
                 {"receiver", ""},
                 // Any of the seven kinds is listed alike.
                 {"type", i % 2 ? "other" : "payment"},
                 {"data", "{}"}}));
        }
        // Checks that the harness counted no failed seed writes.
        QCOMPARE(m_ui->seedFailures, 0);
    }

    // Resets the harness before every case and passes it the case's name.
    void init() { m_ui->reset(QString::fromLatin1(QTest::currentTestFunction())); }

    void aStudentSeesTheFirstTwentyWithoutControls()
    {
        NotificationScreen *inbox = showInbox(false);
        QVERIFY(inbox);
        QTRY_VERIFY(listed(inbox));
        // Twenty of the twenty-five seeded records.
        QCOMPARE(inbox->list()->model()->rowCount(), 20);
        QVERIFY(!inbox->addButton()->isVisible());

        // Scrolling to the end asks for nothing more: only the first page is shown.
        inbox->list()->scrollToRow(19);
        QTRY_VERIFY(inbox->list()->card(19));
        // Reaching row 19 moves the model to Ended while the count stays at 20, so the remaining
        // five records are never requested.
        QTRY_COMPARE(inbox->list()->model()->state(), PagedListModel::State::Ended);
        QCOMPARE(inbox->list()->model()->rowCount(), 20);

        const QList<NotificationCard *> cards = inbox->cards();
        QVERIFY(!cards.isEmpty());
        for (NotificationCard *card : cards) {
            QVERIFY(!card->deleteButton());
            // A student's card has no delete button and no tool buttons of any kind.
            QVERIFY(card->findChildren<QToolButton *>().isEmpty());
        }
        // The service wrote the creation time; the card shows it as "Thu, Sep 5".
        NotificationCard *first = nullptr;
        inbox->list()->scrollToRow(0);
        // The cards were built for the last rows, so the test scrolls back and waits for row 0 to
        // be built again before using it.
        QTRY_VERIFY((first = qobject_cast<NotificationCard *>(inbox->list()->card(0))));
        QVERIFY(first->dateLabel()->isVisible());
        // Compared with dateText of the record's own createdAt, because the service sets that time
        // and the test cannot know it beforehand.
        QCOMPARE(first->dateLabel()->text(), NotificationCard::dateText(first->record().createdAt()));
        QVERIFY(!first->dateLabel()->text().isEmpty());
        QVERIFY(first->titleLabel()->text().startsWith(u"Announcement "_s));

        // A tap runs the card's tap action, which does nothing.
        QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(first->width() / 2, 8));
        // After the tap the inbox is still on top and the navigator has opened no route.
        QCOMPARE(m_ui->router.top(), inbox);
        QVERIFY(m_ui->navigator.openedRoutes().isEmpty());
        ScreenHarness::snapAtBothWidths(inbox, u"inbox-student"_s);
    }

    void anAdministratorAddsAndDeletes()
    {
        NotificationScreen *inbox = showInbox(true);
        QVERIFY(inbox);
        QTRY_VERIFY(listed(inbox));
        QVERIFY(inbox->addButton()->isVisible());
        // Lower left corner.
        QVERIFY(inbox->addButton()->geometry().left() < inbox->width() / 4);
        QVERIFY(inbox->addButton()->geometry().bottom() > inbox->height() * 3 / 4);

        // The add button opens the content form for a new announcement.
        QPointer<QWidget> form;
        // Registers a factory for the content-form route that keeps the widget it builds in a
        // QPointer, which turns null if that widget is deleted.
        ScreenFactory::registerRoute(HomeRoutes::contentFormName(), [&form](const Route &) {
            form = new QWidget;
            return form.data();
        });
        QTest::mouseClick(inbox->addButton(), Qt::LeftButton);
        QTRY_VERIFY(form);
        QCOMPARE(m_ui->router.top(), form.data());
        QCOMPARE(m_ui->router.top()->property("routeName").toString(), HomeRoutes::contentFormName());
        // Back from the form the inbox lists again.
        QSignalSpy listing(inbox->list()->model(), &PagedListModel::pageRequested);
        WRouterPP::pop(form, true);
        QTRY_COMPARE(m_ui->router.top(), inbox);
        QTRY_VERIFY(!listing.isEmpty());
        QTRY_VERIFY(listed(inbox));

        // Drawn first: a new width builds the cards again.
        ScreenHarness::snapAtBothWidths(inbox, u"inbox-admin"_s);
        inbox->list()->scrollToRow(0);
        QTRY_VERIFY(qobject_cast<NotificationCard *>(inbox->list()->card(0)));
        // Held in a QPointer, so a card deleted when the list reloads reads as null instead of
        // dangling.
        QPointer<NotificationCard> card = qobject_cast<NotificationCard *>(inbox->list()->card(0));
        QVERIFY(card->deleteButton());
        // The record is copied because the card is expected to go away when the list reloads.
        const NotificationModel doomed = card->record();
        QVERIFY(titles(inbox).contains(doomed.title()));

        // No question asked: the record goes and the inbox lists again without it.
        QTest::mouseClick(card->deleteButton(), Qt::LeftButton);
        // Polls the service until the record's "data" is null, which is also the fallback when the
        // key is missing.
        QTRY_VERIFY(
            m_ui->service.getJson(u"rest/notifications/"_s + doomed.id()).value("data", Json()).is_null());
        QTRY_VERIFY(listed(inbox) && !titles(inbox).contains(doomed.title()));
        QCOMPARE(inbox->list()->model()->rowCount(), 20); // 24 remain, twenty shown
        // The delete asked for no confirmation and showed no toast.
        QVERIFY(m_ui->navigator.confirmations().isEmpty());
        QVERIFY(m_ui->navigator.toasts().isEmpty());
    }

    void anUnreadablePageShowsNoNotifications()
    {
        // The first announcement, on the first page, made unreadable.
        const QString bad = announcementId(2);
        // Overwrites announcement 2 with a record that has an empty body, no image or receiver and
        // the type "broadcast".
        QVERIFY(m_ui->service.put(u"notifications"_s, bad,
                                  {{"id", bad.toStdString()},
                                   {"title", "Broken"},
                                   {"body", ""},
                                   {"type", "broadcast"},
                                   {"data", "{}"}}));
        NotificationScreen *inbox = showInbox(false);
        QVERIFY(inbox);
        // On failure the message prints the model's state as a number and its row count.
        QTRY_VERIFY2(inbox->list()->placeholder()->isVisible(),
                     qPrintable(u"state %1, rows %2"_s.arg(int(inbox->list()->model()->state()))
                                    .arg(inbox->list()->model()->rowCount())));
        // Zero rows, not nineteen: one unreadable record empties the whole page.
        QCOMPARE(inbox->list()->model()->rowCount(), 0);
        auto *placeholder = qobject_cast<NoDataWidget *>(inbox->list()->placeholder());
        QVERIFY(placeholder);
        QCOMPARE(placeholder->title(), u"No Notifications"_s);
        ScreenHarness::snap(inbox, u"inbox-empty"_s);
        // Mended, it is listed like any other.
        QVERIFY(m_ui->service.put(
            u"notifications"_s, bad,
            {{"id", bad.toStdString()}, {"title", "Mended"}, {"type", "chat"}, {"data", "{}"}}));
        // Once the record is rewritten with the type "chat" and the list is refreshed, all twenty
        // rows come back.
        inbox->list()->refresh();
        QTRY_VERIFY(listed(inbox));
        QCOMPARE(inbox->list()->model()->rowCount(), 20);
    }

    // The row with a space and a zone expects the same text as the same time written with a "T",
    // and an empty or unparseable value gives empty text.
    void cardDates_data()
    {
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QString>("shown");
        QTest::newRow("date-time") << u"2024-09-05T10:30:00.000"_s << u"Thu, Sep 5"_s;
        QTest::newRow("space and zone")
            << u"2025-01-31 23:00:00Z"_s << NotificationCard::dateText(u"2025-01-31T23:00:00Z"_s);
        QTest::newRow("date only") << u"2026-12-16"_s << u"Wed, Dec 16"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("not a date") << u"yesterday"_s << QString();
    }

    void cardDates()
    {
        QFETCH(QString, createdAt);
        QFETCH(QString, shown);
        QCOMPARE(NotificationCard::dateText(createdAt), shown);
        const NotificationCard card(
            NotificationModel::fromJson(Json{
                {"id", "x"}, {"title", "t"}, {"type", "other"}, {"created_at", createdAt.toStdString()}}),
            {}, {});
        // isVisibleTo is used because the card is never shown; the date label is visible exactly
        // when the date text is not empty.
        QCOMPARE(card.dateLabel()->isVisibleTo(&card), !shown.isEmpty());
    }

private:
    // The harness runs for the whole test run; m_student and m_admin hold the uids that
    // initTestCase seeds and showInbox signs in with.
    std::unique_ptr<ScreenHarness> m_ui;
    QString m_student;
    QString m_admin;
};

QTEST_MAIN(TestNotificationScreen)
#include "tst_notification_screen.moc"
