// The platform interfaces exist once, in the platform library, so an object
// that one binary makes is its interface to every other: the web view made by
// the web view module is a WebView inside a binary built as data/app.so is
// (and inside the host), by meta-object and by type information. A copy of an
// interface in any of them breaks qobject_cast and dynamic_cast across it.

#include "boundary/boundary_probe.h"
#include "fixtures/browser_engine_switches.h"
#include "platform/web_view.h"
#include "plugins/desktop_web_view_module.h"

#include <QLibrary>
#include <QTest>
#include <QWidget>

#ifdef Q_OS_UNIX
#endif

class TstModuleCasts : public QObject
{
    Q_OBJECT

public:
    static void initMain() { fixtures::setBrowserEngineSwitches(); }

private Q_SLOTS:
    void aModulesObjectIsItsInterfaceInsideTheApplication()
    {
        QLibrary library(QStringLiteral(QUENLO_BOUNDARY_PROBE));
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        const auto probe = reinterpret_cast<QuenloProbe>(library.resolve(QUENLO_PROBE_ENTRY));
        QVERIFY(probe);

        DesktopWebViewModule::setPath(QStringLiteral(QUENLO_WEB_VIEW_MODULE));
        QWidget parent;
        WebView *made = DesktopWebViewModule::create(&parent);
        QVERIFY(made);
        QObject *object = made;

        const QuenloProbeCasts inside = probe(object);
        QVERIFY(inside.byMetaObject);
        QVERIFY(inside.byTypeInfo);
        QVERIFY(inside.sameInterface);
        // The host, a third binary, sees the same.
        QCOMPARE(qobject_cast<WebView *>(object), made);
        QCOMPARE(dynamic_cast<WebView *>(object), made);

        // And the probe tells a plain object from a web view.
        const QuenloProbeCasts plain = probe(&parent);
        QVERIFY(!plain.byMetaObject);
        QVERIFY(!plain.byTypeInfo);
        QVERIFY(!plain.sameInterface);
    }
};

QTEST_MAIN(TstModuleCasts)
#include "tst_module_casts.moc"
