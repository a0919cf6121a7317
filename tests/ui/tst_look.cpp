// The theme as a user meets it, offscreen and drawn for real: the raised
// buttons' shadow and the buttons' focus ring, cards and switches in the
// theme's colours, the shipped font, text fields with floating labels,
// selectors that look and scroll like fields, the delete confirmation's
// layout and counted busy overlays.

#include "core/config/navigator.h"
#include "fixtures/phone_plans.h"
#include "ui/app/confirm_dialog_view.h"
#include "ui/home/home_page.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/my_text.h"
#include "ui/theme/raised_shadow.h"
#include "ui/widgets/busy_overlay.h"
#include "ui/widgets/busy_veil.h"
#include "ui/widgets/phone_input.h"
#include "ui/widgets/select_box.h"
#include "ui/widgets/text_field.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

bool near(const QColor &a, const QColor &b, int tolerance = 6)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

QWheelEvent wheelDown(QWidget *over)
{
    const QPointF at = QPointF(over->rect().center());
    return QWheelEvent(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
}

// Keeps a picture when QUENLO_SCREENSHOTS names a folder.
void snap(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("QUENLO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    widget->grab().save(QDir(folder).filePath(name + u".png"_s));
}

// A white window with content, shown and exposed.
struct Window
{
    QWidget widget;
    QVBoxLayout *column = new QVBoxLayout(&widget);

    Window()
    {
        widget.setAutoFillBackground(true);
        QPalette white = widget.palette();
        white.setColor(QPalette::Window, Qt::white);
        widget.setPalette(white);
        widget.resize(480, 360);
    }

    bool show()
    {
        widget.show();
        QApplication::setActiveWindow(&widget);
        return QTest::qWaitForWindowExposed(&widget) && QTest::qWaitForWindowActive(&widget);
    }
};

} // namespace

class TestLook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        AppTheme::main(*qApp);
        PhonePlans::registerModule();
    }

    void raisedButtonsCarryTheShadow_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<bool>("shadow");
        QTest::newRow("default") << QString() << true;
        QTest::newRow("raised") << u"raised"_s << true;
        QTest::newRow("filled") << u"filled"_s << false;
        QTest::newRow("outlined") << u"outlined"_s << false;
        QTest::newRow("text") << u"text"_s << false;
        QTest::newRow("danger") << u"danger"_s << false;
    }

    void raisedButtonsCarryTheShadow()
    {
        QFETCH(QString, variant);
        QFETCH(bool, shadow);
        Window window;
        auto *button = new QPushButton(u"Continue"_s);
        if (!variant.isEmpty())
            button->setProperty("variant", variant);
        window.column->addWidget(button);
        QVERIFY(window.show());
        QCOMPARE(RaisedShadow::hasShadow(button), shadow);
        if (shadow) {
            // Depth 8: it shows below the button, on the page.
            const QImage shot = window.widget.grab().toImage();
            const QPoint below =
                button->mapTo(&window.widget, QPoint(button->width() / 2, button->height() + 3));
            QVERIFY(!near(shot.pixelColor(below), Qt::white, 2));
            // A button that turns flat loses it.
            button->setProperty("variant", u"outlined"_s);
            QVERIFY(!RaisedShadow::hasShadow(button));
        }
    }

    // The platform's inset panel never shows: a focused button wears the theme's ring.
    void focusedButtonsWearTheRing()
    {
        Window window;
        auto *first = new QPushButton(u"Continue"_s);
        first->setProperty("variant", u"filled"_s);
        auto *second = new QPushButton(u"Sign Up"_s);
        second->setProperty("variant", u"filled"_s);
        window.column->addWidget(first);
        window.column->addWidget(second);
        QVERIFY(window.show());
        second->setFocus(Qt::TabFocusReason);
        const QPoint edge(first->width() / 2, 1);
        QCOMPARE(first->grab().toImage().pixelColor(edge), QColor(Qt::black));
        QTest::keyClick(second, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(first->hasFocus());
        QVERIFY(near(first->grab().toImage().pixelColor(edge), AppTheme::focusRing(), 12));
        snap(&window.widget, u"focus_ring"_s);
    }

    void cardsUseThePageColourAndRadius4()
    {
        Window window;
        auto *card = new QFrame;
        card->setProperty("role", u"card"_s);
        card->setFixedSize(200, 120);
        window.column->addWidget(card, 0, Qt::AlignCenter);
        QVERIFY(window.show());
        const QImage shot = card->grab().toImage();
        QVERIFY(near(shot.pixelColor(100, 60), AppTheme::pageBackground(), 1));
        // The corner is cut by the radius; four pixels in, the card is there.
        QVERIFY(near(window.widget.grab().toImage().pixelColor(card->mapTo(&window.widget, QPoint(0, 0))),
                     Qt::white, 30));
        QVERIFY(near(shot.pixelColor(6, 60), AppTheme::pageBackground(), 1));
    }

    void switchTrackUsesTheBrandColour_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::newRow("off") << false;
        QTest::newRow("on") << true;
    }

    void switchTrackUsesTheBrandColour()
    {
        QFETCH(bool, checked);
        Window window;
        auto *toggle = new QCheckBox(u"Notifications"_s);
        toggle->setProperty("variant", u"switch"_s);
        toggle->setChecked(checked);
        window.column->addWidget(toggle);
        QVERIFY(window.show());
        QStyleOptionButton option;
        option.initFrom(toggle);
        const QRect indicator =
            toggle->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, toggle);
        // The side of the track the thumb is not on.
        const QPoint track(checked ? indicator.left() + 5 : indicator.right() - 5, indicator.center().y());
        const QColor colour = toggle->grab().toImage().pixelColor(track);
        QVERIFY2(qAbs(colour.hslHue() - AppTheme::brand().hslHue()) <= 8, qPrintable(colour.name()));
        QVERIFY(colour.hslSaturation() > 60);
    }

    // Roboto ships with the application, with the light face of the home tagline.
    void theThemeFontIsRoboto()
    {
        // Every shipped face registered, whether or not the system has its own Roboto.
        QVERIFY(AppTheme::loadFonts());
        QVERIFY(QFontDatabase::families().contains(u"Roboto"_s));
        QVERIFY(QFontDatabase::styles(u"Roboto"_s).contains(u"Light"_s));
        QCOMPARE(QFontInfo(QApplication::font()).family(), u"Roboto"_s);
        HomePage page;
        page.resize(1280, 720);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QFontInfo tagline(page.tagline()->font());
        QCOMPARE(tagline.family(), u"Roboto"_s);
        QCOMPARE(tagline.weight(), int(QFont::Light));
    }

    // The label rests inside the empty field and floats above it with focus or content.
    void textFieldLabelFloats()
    {
        Window window;
        auto *field = new TextField(u"Password"_s, u"Enter your password"_s, MyText::labelStyle());
        auto *other = new QLineEdit;
        window.column->addWidget(field);
        window.column->addWidget(other);
        QVERIFY(window.show());
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        QVERIFY(!field->labelFloating());
        QCOMPARE(field->edit()->placeholderText(), u"Password"_s);
        const int fieldTop = field->edit()->y();
        QTest::mouseClick(field->edit(), Qt::LeftButton);
        QTRY_VERIFY(field->labelFloating());
        QCOMPARE(field->edit()->placeholderText(), u"Enter your password"_s);
        // Nothing moves as the label floats.
        QCOMPARE(field->edit()->y(), fieldTop);
        QTest::keyClicks(field->edit(), u"secret"_s);
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        QVERIFY(field->labelFloating());
        field->edit()->clear();
        QVERIFY(!field->labelFloating());
    }

    // A wheel passing over a selector scrolls the page; only a focused selector takes it.
    void wheelOverASelectorScrollsThePage()
    {
        Window window;
        auto *scroll = new QScrollArea;
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        auto *box = new SelectBox;
        box->setPlaceholderText(u"Category"_s);
        box->addItems({u"B.Tech"_s, u"M.Tech"_s, u"Diploma"_s});
        box->setCurrentIndex(0);
        column->addWidget(box);
        column->addSpacing(1200);
        scroll->setWidget(content);
        scroll->setWidgetResizable(true);
        window.column->addWidget(scroll);
        QVERIFY(window.show());
        QCOMPARE(box->focusPolicy(), Qt::StrongFocus);
        // Left unaccepted, a wheel from the pointer goes on to the parents: the scroll area.
        QWheelEvent passing = wheelDown(box);
        QApplication::sendEvent(box, &passing);
        QVERIFY(!passing.isAccepted());
        QCOMPARE(box->currentIndex(), 0);
        QVERIFY(!box->hasFocus());
        QWheelEvent onThePage = wheelDown(scroll->viewport());
        QApplication::sendEvent(scroll->viewport(), &onThePage);
        QVERIFY(scroll->verticalScrollBar()->value() > 0);

        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        QWheelEvent choosing = wheelDown(box);
        QApplication::sendEvent(box, &choosing);
        QCOMPARE(box->currentIndex(), 1);
    }

    // The country box keeps the calling code in view however narrow; an empty selector shows its hint in
    // grey.
    void selectorsLookLikeFields()
    {
        PhoneInput phone;
        QCOMPARE(phone.countryBox()->shownText(), u"+91 India"_s);
        QVERIFY(phone.setRegion(u"GB"_s));
        QVERIFY(phone.countryBox()->shownText().startsWith(u"+44 "_s));

        Window window;
        auto *box = new SelectBox;
        box->setPlaceholderText(u"Department"_s);
        box->addItems({u"Civil"_s, u"Mechanical"_s});
        box->setCurrentIndex(-1);
        box->setFixedWidth(260);
        window.column->addWidget(box);
        auto *chosen = new SelectBox;
        chosen->addItems({u"B.Tech"_s, u"Diploma"_s});
        window.column->addWidget(chosen);
        auto *narrow = new PhoneInput;
        narrow->setFixedWidth(300);
        window.column->addWidget(narrow);
        QVERIFY(window.show());
        snap(&window.widget, u"selectors"_s);
        QVERIFY(box->placeholderShown());
        QCOMPARE(box->shownText(), u"Department"_s);
        // Inside the field the hint is drawn, and never darker than the hint colour.
        const QImage shot = box->grab().toImage();
        int darkest = 255;
        for (int x = 12; x < shot.width() / 2; ++x)
            for (int y = 6; y < shot.height() - 6; ++y)
                darkest = qMin(darkest, shot.pixelColor(x, y).lightness());
        QVERIFY(darkest < 200);
        QVERIFY2(darkest >= AppTheme::hint().lightness() - 12, qPrintable(QString::number(darkest)));
        // The drop-down arrow at the right.
        bool arrowSeen = false;
        for (int x = shot.width() - 30; x < shot.width() - 4 && !arrowSeen; ++x)
            for (int y = 4; y < shot.height() - 4 && !arrowSeen; ++y)
                arrowSeen = shot.pixelColor(x, y).lightness() < 160;
        QVERIFY(arrowSeen);
    }

    // Title, centred message, then a filled red "Delete" over an outlined "Cancel".
    void deleteConfirmationLayout()
    {
        Window window;
        window.widget.resize(800, 600);
        QVERIFY(window.show());
        auto *view = new ConfirmDialogView(&window.widget,
                                           ConfirmDialog{u"Confirm Delete ?"_s,
                                                         u"Are you sure you want to delete this item?"_s,
                                                         u"Delete"_s, u"Cancel"_s});
        QSignalSpy answered(view, &ModalOverlay::finished);
        view->open();
        auto *title = view->findChild<QLabel *>(u"title"_s);
        auto *message = view->findChild<QLabel *>(u"message"_s);
        QVERIFY(title && message);
        const auto top = [view](QWidget *w) { return w->mapTo(view, QPoint(0, 0)).y(); };
        QVERIFY(top(title) < top(message));
        QVERIFY(top(message) < top(view->confirmButton()));
        QVERIFY(top(view->confirmButton()) < top(view->cancelButton()));
        QVERIFY(message->alignment() & Qt::AlignHCenter);
        QCOMPARE(view->confirmButton()->text(), u"Delete"_s);
        QCOMPARE(view->cancelButton()->text(), u"Cancel"_s);
        const QImage confirm = view->confirmButton()->grab().toImage();
        QVERIFY(near(confirm.pixelColor(8, confirm.height() / 2), AppTheme::error(), 4));
        const QImage shot = window.widget.grab().toImage();
        const QPoint cancel = view->cancelButton()->mapTo(&window.widget, QPoint(0, 0));
        QVERIFY(near(shot.pixelColor(cancel + QPoint(view->cancelButton()->width() / 2, 0)),
                     AppTheme::accent(), 30));
        QVERIFY(near(shot.pixelColor(cancel + QPoint(10, view->cancelButton()->height() / 2)), Qt::white, 4));
        snap(&window.widget, u"confirm_delete"_s);
        QTest::mouseClick(view->confirmButton(), Qt::LeftButton);
        QCOMPARE(answered.size(), 1);
        QCOMPARE(answered.first().first().toInt(), 1);
    }

    // One screen's veil cannot lift another's: the overlay stays until the last hold goes.
    void busyOverlaysAreCounted()
    {
        Window window;
        auto *first = new QWidget;
        auto *second = new QWidget;
        window.column->addWidget(first);
        window.column->addWidget(second);
        QVERIFY(window.show());
        auto *a = new BusyVeil(first);
        auto *b = new BusyVeil(second);
        a->setBusy(true);
        b->setBusy(true);
        QCOMPARE(BusyOverlay::holds(&window.widget), 2);
        a->setBusy(false);
        a->setBusy(false);
        QVERIFY(BusyOverlay::isBusy(&window.widget));
        // A screen that goes away busy takes its hold with it.
        delete second;
        QVERIFY(!BusyOverlay::isBusy(&window.widget));
        // A veil over one part covers that part only.
        auto *part = new BusyVeil(first, first);
        part->setBusy(true);
        QVERIFY(BusyOverlay::isBusy(&window.widget));
        QCOMPARE(BusyOverlay::holds(first), 1);
        QCOMPARE(BusyOverlay::holds(&window.widget), 0);
        part->setBusy(false);
        QVERIFY(!BusyOverlay::isBusy(&window.widget));
        // One holder saying "busy" again and again still holds once.
        BusyOverlay::setBusy(first, true);
        BusyOverlay::setBusy(first, true);
        QCOMPARE(BusyOverlay::holds(&window.widget), 1);
        BusyOverlay::setBusy(first, false);
        QVERIFY(!BusyOverlay::isBusy(&window.widget));
    }
};

QTEST_MAIN(TestLook)
#include "tst_look.moc"
