/*
 * Checks the application's core settings and helpers without a GUI: how the product version string
 * splits, the enum names, the notification channels, the preferences store, loading installation
 * settings from an ini file, and the log. SharedPreferencesServices is static state shared by
 * every test, so each preference test calls initPrefs first to choose its store, and clear to
 * leave it empty. Test mode is turned on for QStandardPaths in initTestCase, before any test reads
 * a default location. Settings files and captured output are written under one temporary folder,
 * each under its own name, and every test that installs a log sink removes it again before it
 * ends.
 */
#include "core/config/app_config.h"
#include "core/config/app_const.h"
#include "core/config/data_type.h"
#include "core/config/installation_settings.h"
#include "core/config/notification_type.h"
#include "core/config/quiz_status.h"
#include "core/log.h"
#include "core/services/shared_preferences_services.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

class TestAppShell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void packageInfoSplit_data();
    void packageInfoSplit();

    void enumNamesBothWays();
    void notificationChannels();

    void preferencesStartEmpty();
    void deviceUuidKeptUntilCleared();
    void preferencesUseTheirKeysAndReachTheDisk();

    void settingsLoadErrors_data();
    void settingsLoadErrors();
    void settingsLoadAllKeys();
    void settingsDefaultPath();

    void logSinkCapturesLevels();
    void logConsoleLine();

private:
    void writeFile(const QString &path, const QByteArray &content);
    // Returns empty bytes when the file cannot be opened, which logConsoleLine then reads as
    // nothing written.
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QTemporaryDir m_dir;
};

void TestAppShell::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Test mode sends the standard locations to test folders, so the default preference store
    // never lands in the user's real data.
    QStandardPaths::setTestModeEnabled(true);
}

void TestAppShell::writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

void TestAppShell::packageInfoSplit_data()
{
    QTest::addColumn<QString>("productVersion");
    QTest::addColumn<QString>("appVersion");
    QTest::addColumn<QString>("buildNumber");
    QTest::addColumn<QString>("version");

    // The product version splits at '+': the part before it is the app version, the part after it
    // is the build number, and version() formats them as "App Version - 1.6.0 (34)". With
    // "1.0+5+rc" only the second piece, 5, is kept; with no '+', or nothing after it, the build
    // number is empty and the brackets stay empty.
    QTest::newRow("host resource") << u"1.6.0+34"_s << u"1.6.0"_s << u"34"_s << u"App Version - 1.6.0 (34)"_s;
    QTest::newRow("short") << u"1.2.0+7"_s << u"1.2.0"_s << u"7"_s << u"App Version - 1.2.0 (7)"_s;
    QTest::newRow("no build number") << u"2.0.1"_s << u"2.0.1"_s << QString() << u"App Version - 2.0.1 ()"_s;
    QTest::newRow("empty build number")
        << u"2.0.1+"_s << u"2.0.1"_s << QString() << u"App Version - 2.0.1 ()"_s;
    QTest::newRow("second piece only") << u"1.0+5+rc"_s << u"1.0"_s << u"5"_s << u"App Version - 1.0 (5)"_s;
}

void TestAppShell::packageInfoSplit()
{
    QFETCH(QString, productVersion);
    // setPackageInfo sets shared state, so each row replaces what the last one set.
    AppConst::setPackageInfo(productVersion);
    QFETCH(QString, appVersion);
    QFETCH(QString, buildNumber);
    QFETCH(QString, version);
    QCOMPARE(AppConst::appVersion(), appVersion);
    QCOMPARE(AppConst::buildNumber(), buildNumber);
    QCOMPARE(AppConst::version(), version);
}

void TestAppShell::enumNamesBothWays()
{
    const QStringList dataTypes{u"Course"_s, u"Department"_s, u"Semester"_s, u"Subject"_s, u"Chapter"_s,
                                u"Note"_s,   u"MCQ"_s,        u"Live"_s,     u"Banner"_s,  u"Notification"_s};
    // The order is checked too: the value at position i must carry the name at position i, and
    // that name must map back to the same value.
    QCOMPARE(allDataTypeValues().size(), dataTypes.size());
    for (qsizetype i = 0; i < dataTypes.size(); ++i) {
        const DataType value = allDataTypeValues().at(i);
        QCOMPARE(nameOf(value), dataTypes.at(i));
        QCOMPARE(dataTypeFromName(dataTypes.at(i)), std::optional(value));
    }

    const QStringList notificationTypes{u"other"_s, u"campaign"_s, u"lead"_s,      u"package"_s,
                                        u"chat"_s,  u"payment"_s,  u"connection"_s};
    QCOMPARE(allNotificationTypeValues().size(), notificationTypes.size());
    for (qsizetype i = 0; i < notificationTypes.size(); ++i) {
        const NotificationType value = allNotificationTypeValues().at(i);
        QCOMPARE(nameOf(value), notificationTypes.at(i));
        QCOMPARE(notificationTypeFromName(notificationTypes.at(i)), std::optional(value));
    }

    const QStringList statuses{u"upcoming"_s, u"ongoing"_s, u"started"_s, u"submitted"_s, u"expired"_s};
    QCOMPARE(allQuizStatusValues().size(), statuses.size());
    for (qsizetype i = 0; i < statuses.size(); ++i) {
        const QuizStatus value = allQuizStatusValues().at(i);
        QCOMPARE(nameOf(value), statuses.at(i));
        QCOMPARE(quizStatusFromName(statuses.at(i)), std::optional(value));
    }

    // Names are exact: another case, a blank or a stored position is no value.
    QCOMPARE(dataTypeFromName(u"mcq"_s), std::nullopt);
    QCOMPARE(dataTypeFromName(u"Note "_s), std::nullopt);
    QCOMPARE(notificationTypeFromName(u"Chat"_s), std::nullopt);
    QCOMPARE(notificationTypeFromName(QString()), std::nullopt);
    QCOMPARE(quizStatusFromName(u"PAID"_s), std::nullopt);
    QCOMPARE(quizStatusFromName(u"0"_s), std::nullopt);
}

void TestAppShell::notificationChannels()
{
    const QList<NotificationChannel> &channels = AppConfig::channels();
    QCOMPARE(channels.size(), 4);
    const QList<std::pair<QString, QString>> expected{
        {u"default"_s, u"Quenlo Default Channel"_s},
        {u"call"_s, u"Quenlo calls"_s},
        {u"key"_s, u"Quenlo chat notification"_s},
        {u"promo"_s, u"Quenlo promotional notifications"_s},
    };
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(channels.at(i).key, expected.at(i).first);
        QCOMPARE(channels.at(i).name, expected.at(i).second);
    }
    // The group is separate from the four channels, with its own key and name.
    QCOMPARE(AppConfig::notificationGK().key, u"qn_group"_s);
    QCOMPARE(AppConfig::notificationGK().name, u"Quenlo Notifications group"_s);
}

void TestAppShell::preferencesStartEmpty()
{
    // The default place is the user's application-data folder (redirected in test mode).
    SharedPreferencesServices::initPrefs();
    // Cleared first, so anything an earlier run left in the default store is gone before the empty
    // checks.
    SharedPreferencesServices::clear();
    QVERIFY(SharedPreferencesServices::fileName().startsWith(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    QCOMPARE(SharedPreferencesServices::isLoggedIn(), false);
    QCOMPARE(SharedPreferencesServices::uid(), QString());
    QCOMPARE(SharedPreferencesServices::downloadedNotes(), QString());
    SharedPreferencesServices::clear();
}

void TestAppShell::deviceUuidKeptUntilCleared()
{
    const QString path = m_dir.filePath(u"uuid/prefs.ini"_s);
    SharedPreferencesServices::initPrefs(path);

    const QString first = SharedPreferencesServices::deviceUuid();
    // Version 4 form in lowercase hex: '4' opens the third group, and 8, 9, a or b opens the
    // fourth.
    static const QRegularExpression v4(
        u"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"_s);
    QVERIFY2(v4.match(first).hasMatch(), qPrintable(first));
    // A second call returns the stored identifier rather than making a new one.
    QCOMPARE(SharedPreferencesServices::deviceUuid(), first);

    // A new process opening the same store sees the same identifier.
    SharedPreferencesServices::initPrefs(path);
    QCOMPARE(SharedPreferencesServices::deviceUuid(), first);

    SharedPreferencesServices::setIsLoggedIn(true);
    SharedPreferencesServices::setUid(u"u-1"_s);
    // clear empties every key, the device identifier too, so the next deviceUuid call makes a new
    // one.
    SharedPreferencesServices::clear();
    QCOMPARE(SharedPreferencesServices::isLoggedIn(), false);
    QCOMPARE(SharedPreferencesServices::uid(), QString());
    const QString second = SharedPreferencesServices::deviceUuid();
    QVERIFY(v4.match(second).hasMatch());
    QVERIFY(second != first);
}

void TestAppShell::preferencesUseTheirKeysAndReachTheDisk()
{
    const QString path = m_dir.filePath(u"keys.ini"_s);
    SharedPreferencesServices::initPrefs(path);
    SharedPreferencesServices::setIsLoggedIn(true);
    SharedPreferencesServices::setUid(u"3f1c2d8e-0000-4000-8000-000000000001"_s);
    // Stored under "on_boarding", as read back below; the comma checks that the value comes back
    // as one string and not as a list.
    SharedPreferencesServices::setOnFCMToken(u"token, with comma"_s);
    const QString index = uR"([{"id":"n1","path":"/home/u/Documents/a.pdf"}])"_s;
    SharedPreferencesServices::setDownloadedNotes(index);
    // deviceUuid writes the fifth key, which is why allKeys counts five.
    const QString uuid = SharedPreferencesServices::deviceUuid();

    // Another reader of the file sees every write already, under the exact keys.
    QSettings disk(path, QSettings::IniFormat);
    QCOMPARE(disk.value(u"isLoggedIn"_s).toBool(), true);
    QCOMPARE(disk.value(u"uid"_s).toString(), u"3f1c2d8e-0000-4000-8000-000000000001"_s);
    QCOMPARE(disk.value(u"on_boarding"_s).toString(), u"token, with comma"_s);
    QCOMPARE(disk.value(u"downloaded_notes"_s).toString(), index);
    QCOMPARE(disk.value(u"device_uuid"_s).toString(), uuid);
    QCOMPARE(disk.allKeys().size(), 5);

    SharedPreferencesServices::clear();
    QSettings cleared(path, QSettings::IniFormat);
    // clear removes every key from the file on disk, not only from memory.
    QVERIFY(cleared.allKeys().isEmpty());
}

void TestAppShell::settingsLoadErrors_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content"); // empty: no file written
    QTest::addColumn<QString>("expectedInError");

    QTest::newRow("missing file") << u"absent.ini"_s << QByteArray() << u"missing"_s;
    // "<dir>" is a marker: the test makes a folder at this path instead of writing a file.
    QTest::newRow("a folder") << u"folder.ini"_s << QByteArray("<dir>") << u"cannot be read"_s;
    QTest::newRow("no api section") << u"nokeys.ini"_s << QByteArray("[media]\nftp_host=h\n")
                                    << u"base (in [api]) and key (in [api])"_s;
    QTest::newRow("no key") << u"nokey.ini"_s << QByteArray("[api]\nbase=http://h/public/api/\n")
                            << u"lacks key (in [api])"_s;
    QTest::newRow("blank base") << u"blank.ini"_s << QByteArray("[api]\nbase=  \nkey=k\n")
                                << u"lacks base (in [api])"_s;
    // The length keeps the NUL bytes that the one-argument constructor would stop at; 12 counts
    // the eleven written bytes plus the literal's closing NUL.
    QTest::newRow("not ini") << u"binary.ini"_s << QByteArray("\x00\x01\x02garbage\xff", 12)
                             << u"not understood at line 1"_s;
}

void TestAppShell::settingsLoadErrors()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    const QString path = m_dir.filePath(fileName);
    if (content == "<dir>")
        QVERIFY(QDir().mkpath(path));
    else if (!content.isEmpty())
        writeFile(path, content);

    const Result<InstallationSettings> settings = InstallationSettings::load(path);
    QVERIFY(!settings);
    QFETCH(QString, expectedInError);
    QVERIFY2(settings.error().contains(expectedInError), qPrintable(settings.error()));
    // Every error must also name the file that was being loaded.
    QVERIFY2(settings.error().contains(fileName), qPrintable(settings.error()));
}

void TestAppShell::settingsLoadAllKeys()
{
    const QString path = m_dir.filePath(u"full.ini"_s);
    // The file opens with a UTF-8 byte order mark and a comment, has one CRLF line end, a quoted
    // user name with escaped quotes and outer spaces, and a password holding a space, a comma, '#'
    // and ';', all of which must load exactly as compared below.
    writeFile(path,
              "\xef\xbb\xbf; installation of the test campus\n"
              "[api]\r\n"
              "base=https://svc.example.test/public/api\n"
              "key=k-123\n"
              "config_id=cfg-1\n"
              "[media]\n"
              "ftp_host=media.example.test:2121\n"
              "ftp_user=\" up \\\"loader\\\" \"\n"
              "ftp_password=pa ss,word#1;x\n"
              "public_url=https://svc.example.test/public/uploads/uploads\n"
              "own_media_prefix=https://svc.example.test/public/\n"
              "ca_file=/etc/quenlo/media-ca.pem\n"
              "[payment]\n"
              "key_id=rzp_test_1\n"
              "checkout_url=\n"
              "[push]\n"
              "url=http://127.0.0.1:9/push\n"
              "[links]\n"
              "download_page=https://dl.example.test/\n"
              "terms=https://example.test/terms\n"
              "privacy=https://example.test/privacy\n"
              "[support]\n"
              "phone=+91 98765 43210\n"
              "email=help@example.test\n"
              "whatsapp=919876543210\n");
    QStringList logged;
    // Every line logged during load is captured, so the loop below can check that neither the
    // password nor the API key is written out.
    Log::setSink([&logged](LogLevel, const QString &line) { logged.append(line); });
    const Result<InstallationSettings> loaded = InstallationSettings::load(path);
    // An empty function removes the sink before the result is checked, so no later test logs into
    // this list.
    Log::setSink({});
    QVERIFY2(loaded, qPrintable(loaded.error()));
    const InstallationSettings *s = &loaded.value();
    for (const QString &line : std::as_const(logged))
        QVERIFY2(!line.contains(u"word#1"_s) && !line.contains(u"k-123"_s), qPrintable(line));
    // base and public_url both come out with a trailing slash added.
    QCOMPARE(s->apiBaseUrl, u"https://svc.example.test/public/api/"_s);
    QCOMPARE(s->apiKey, u"k-123"_s);
    QCOMPARE(s->configId, u"cfg-1"_s);
    QCOMPARE(s->ftpHost, u"media.example.test:2121"_s);
    QCOMPARE(s->ftpUser, u" up \"loader\" "_s);
    QCOMPARE(s->ftpPassword, u"pa ss,word#1;x"_s);
    QCOMPARE(s->publicUploadsUrl, u"https://svc.example.test/public/uploads/uploads/"_s);
    QCOMPARE(s->ownMediaPrefix, u"https://svc.example.test/public/"_s);
    QCOMPARE(s->ftpCaFile, u"/etc/quenlo/media-ca.pem"_s);
    QCOMPARE(s->razorpayKeyId, u"rzp_test_1"_s);
    // An empty checkout_url loads as an empty string, not as an error.
    QCOMPARE(s->checkoutUrl, QString());
    QCOMPARE(s->pushUrl, u"http://127.0.0.1:9/push"_s);
    QCOMPARE(s->downloadPageUrl, u"https://dl.example.test/"_s);
    QCOMPARE(s->termsUrl, u"https://example.test/terms"_s);
    QCOMPARE(s->privacyUrl, u"https://example.test/privacy"_s);
    QCOMPARE(s->supportPhone, u"+91 98765 43210"_s);
    QCOMPARE(s->supportEmail, u"help@example.test"_s);
    QCOMPARE(s->supportWhatsApp, u"919876543210"_s);

    InstallationSettings::setCurrent(*s);
    QCOMPARE(InstallationSettings::current().apiKey, u"k-123"_s);
}

void TestAppShell::settingsDefaultPath()
{
    // Without QUENLO_SETTINGS the default is settings.ini inside the given folder; when set, its
    // value is used as it stands.
    qunsetenv("QUENLO_SETTINGS");
    QCOMPARE(InstallationSettings::defaultPath(u"/opt/quenlo/data"_s), u"/opt/quenlo/data/settings.ini"_s);
    qputenv("QUENLO_SETTINGS", "/etc/quenlo/campus.ini");
    QCOMPARE(InstallationSettings::defaultPath(u"/opt/quenlo/data"_s), u"/etc/quenlo/campus.ini"_s);
    qunsetenv("QUENLO_SETTINGS");
}

void TestAppShell::logSinkCapturesLevels()
{
    QList<std::pair<LogLevel, QString>> lines;
    Log::setSink([&lines](LogLevel level, const QString &line) { lines.append({level, line}); });
    Log::debug(u"d"_s);
    Log::info(u"i"_s);
    Log::warning(u"w"_s);
    Log::error(u"e"_s);
    Log::setSink({});
    // Logged after the sink is removed, so it must not appear in lines.
    Log::info(u"after the sink is gone"_s);
    const QList<std::pair<LogLevel, QString>> expected{{LogLevel::Debug, u"d"_s},
                                                       {LogLevel::Info, u"i"_s},
                                                       {LogLevel::Warning, u"w"_s},
                                                       {LogLevel::Error, u"e"_s}};
    QCOMPARE(lines, expected);
}

void TestAppShell::logConsoleLine()
{
    const QString path = m_dir.filePath(u"stderr.txt"_s);
    // Flushing before the redirect keeps earlier buffered output out of the capture file.
    std::fflush(stderr);
    // The real stderr is kept here; dup2 then points descriptor 2 at the capture file until it is
    // restored below.
    const int saved = ::dup(STDERR_FILENO);
    const int capture = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QVERIFY(saved >= 0 && capture >= 0);
    ::dup2(capture, STDERR_FILENO);
    Log::warning(u"disk almost full"_s);
    // Flushed again before stderr is restored, so the warning reaches the file.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(capture);
    ::close(saved);

    const QString written = QString::fromUtf8(readFile(path));
    // A build that does not write to the console must leave the file empty.
    if (!Log::kWritesToConsole) {
        QCOMPARE(written, QString());
        return;
    }
    static const QRegularExpression line(
        uR"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3} \[warning\] disk almost full\n$)"_s);
    QVERIFY2(line.match(written).hasMatch(), qPrintable(written));
}

QTEST_GUILESS_MAIN(TestAppShell)
#include "tst_app_shell.moc"
