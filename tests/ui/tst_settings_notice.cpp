// The application started without usable installation settings: it still
// starts, and a dialog over its window names the file and what is wrong with
// it (a line on a console nobody reads is not enough).

#include "platform/host_context.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLibrary>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TstSettingsNotice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aMissingSettingsFileIsNamedInADialog()
    {
        QStandardPaths::setTestModeEnabled(true);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString missing = dir.filePath(u"campus-settings.ini"_s);
        qputenv("QUENLO_SETTINGS", missing.toUtf8());

        QLibrary library(QStringLiteral(QUENLO_APP_LIBRARY));
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        auto entry = reinterpret_cast<QuenloAppMain>(library.resolve(QUENLO_APP_ENTRY));
        QVERIFY(entry);

        QuenloHostPlugins plugins{};
        QWidget window;
        window.resize(1280, 720);
        bool ready = false;
        QuenloHostContext context{};
        context.structSize = sizeof(QuenloHostContext);
        context.productVersion = "1.6.0+34";
        context.dataDir = "";
        context.window = &window;
        context.plugins = &plugins;
        context.host = &ready;
        context.rootReady = [](void *host) { *static_cast<bool *>(host) = true; };

        QCOMPARE(entry(&context), 0);
        QTRY_VERIFY(ready);
        window.show();
        QMessageBox *box = nullptr;
        QTRY_VERIFY((box = window.findChild<QMessageBox *>(u"settingsProblem"_s)) != nullptr);
        QTRY_VERIFY(box->isVisible());
        const QString said = box->text() + u'\n' + box->informativeText();
        QVERIFY2(said.contains(QDir::toNativeSeparators(missing)), qPrintable(said));
        QVERIFY2(said.contains(u"missing"_s), qPrintable(said));

        // For a person to look at: QUENLO_SCREENSHOT_DIR=<folder>.
        if (const QString out = qEnvironmentVariable("QUENLO_SCREENSHOT_DIR"); !out.isEmpty())
            box->grab().save(out + u"/settings-problem.png"_s);

        // The keyboard closes it, and the application carries on behind it.
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_VERIFY(!window.findChild<QMessageBox *>(u"settingsProblem"_s));
        QVERIFY(window.findChild<QWidget *>(u"router"_s));
        qunsetenv("QUENLO_SETTINGS");
    }
};

QTEST_MAIN(TstSettingsNotice)
#include "tst_settings_notice.moc"
