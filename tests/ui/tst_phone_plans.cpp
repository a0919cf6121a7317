// The phone field's numbering plans come from a module of their own
// (data/phone_numbers.so), which the host's module loader loads on a worker
// thread once the field is drawn. The cases run in order: the plans, once
// loaded, stay for the rest of the run.

#include "e2e/screen_harness.h"
#include "platform/phone_numbers.h"
#include "platform/platform_registry.h"
#include "plugins/desktop_module.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/phone_input.h"
#include "ui/widgets/phone_metadata.h"
#include "ui/widgets/select_box.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

void type(QLineEdit *edit, const QString &text)
{
    edit->clear();
    QTest::keyClicks(edit, text);
}

void useModuleAt(const QString &path)
{
    DesktopModule::phoneNumbers().setPath(path);
    PlatformRegistry::setPhoneNumbersLoader([] { return DesktopModule::phoneNumbers().loadPhoneNumbers(); });
}

} // namespace

class TestPhonePlans : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { AppTheme::main(*qApp); }
    void cleanup() { PlatformRegistry::setPhoneNumbersLoader(nullptr); }

    // An installation without the module shows the field, says that it has no
    // countries, keeps what is typed and accepts no number, with the reason.
    void withoutTheModuleNoNumberIsAccepted()
    {
        useModuleAt(QDir::temp().filePath(u"no-such-folder/phone_numbers"_s));
        PhoneInput input;
        input.show();
        QVERIFY(QTest::qWaitForWindowExposed(&input));
        SelectBox *box = input.countryBox();
        QTRY_COMPARE(box->placeholderText(), u"No countries"_s);
        QCOMPARE(box->count(), 0);
        type(input.numberField(), u"98765 43210"_s);
        QCOMPARE(input.numberField()->text(), u"9876543210"_s);
        QVERIFY(!input.validate());
        QCOMPARE(input.shownError(),
                 u"Mobile numbers cannot be checked: this installation lacks the numbering plans"_s);
        QVERIFY(!PhoneMetadata::isLoaded());
        ScreenHarness::snap(&input, u"phone_input_without_plans"_s);
    }

    // The field is drawn before the plans load, on a worker thread; a number
    // judged while they load waits for them and is judged as always, and the
    // country list fills by itself. The module is loaded once.
    void plansLoadOffTheUiThreadOnceDrawn()
    {
        QSemaphore gate;
        std::atomic<QThread *> loadedOn{nullptr};
        std::atomic_int loads{0};
        DesktopModule::phoneNumbers().setPath(QStringLiteral(QUENLO_PHONE_NUMBERS_MODULE));
        PlatformRegistry::setPhoneNumbersLoader([&]() -> const PhoneNumbers * {
            loadedOn = QThread::currentThread();
            ++loads;
            // Held until the test has looked at the field without the plans (never for ever).
            gate.tryAcquire(1, 10000);
            return DesktopModule::phoneNumbers().loadPhoneNumbers();
        });
        PhoneInput input;
        auto *box = input.findChild<SelectBox *>();
        QVERIFY(box);
        // The number field has the focus, as on the sign-in screen; a
        // focused country box would wait for the plans (as it should).
        input.numberField()->setFocus();
        input.show();
        QVERIFY(QTest::qWaitForWindowExposed(&input));
        QTRY_COMPARE(loads.load(), 1);
        QVERIFY(loadedOn.load() != QThread::currentThread());
        QVERIFY(!PhoneMetadata::isLoaded());
        QCOMPARE(box->count(), 0);

        gate.release();
        type(input.numberField(), u"98765 43210"_s);
        QVERIFY(input.validate());
        QCOMPARE(input.number(), u"+919876543210"_s);
        QVERIFY(PhoneMetadata::isLoaded());
        QTRY_VERIFY(box->count() > 200);
        QCOMPARE(box->currentData().toString(), u"IN"_s);
        QVERIFY(box->currentText().startsWith(u"India (+91)"_s));
        QCOMPARE(loads.load(), 1);
        ScreenHarness::snap(&input, u"phone_input_with_plans"_s);
        QVERIFY(DesktopModule::phoneNumbers().loaded());
    }

    // Once loaded the plans stay: a field made later is filled at once, and
    // judges numbers without asking the loader again.
    void loadedPlansStay()
    {
        std::atomic_int loads{0};
        PlatformRegistry::setPhoneNumbersLoader([&]() -> const PhoneNumbers * {
            ++loads;
            return nullptr;
        });
        PhoneInput input;
        QVERIFY(input.findChild<SelectBox *>()->count() > 200);
        QVERIFY(input.setRegion(u"GB"_s));
        type(input.numberField(), u"07400 123456"_s);
        QVERIFY(input.validate());
        QCOMPARE(input.number(), u"+447400123456"_s);
        QCOMPARE(loads.load(), 0);
    }
};

QTEST_MAIN(TestPhonePlans)
#include "tst_phone_plans.moc"
