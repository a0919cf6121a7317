// The record operations against a real qn-service: the paths an honest
// service takes, end to end.

#include "core/config/installation_settings.h"
#include "core/log.h"
#include "core/models/config_model.h"
#include "core/models/course.h"
#include "core/models/department.h"
#include "core/models/note.h"
#include "core/models/user_model.h"
#include "core/services/api_rest.h"
#include "core/services/dio_service.h"
#include "fixtures/qn_service.h"

#include <QCoroNetworkReply>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// Each slot builds its records under fresh UUIDs without braces. The service is started only once,
// so records from earlier slots are still there, and fresh ids keep them from colliding.
QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Builds a course by applying changes to a default Course. The description is derived from the
// name, so "Mechanical" gives "about Mechanical", which the get check below expects. An empty name
// is passed where only the id matters, as in get and delete.
Course course(const QString &id, const QString &name)
{
    Course::Changes changes;
    changes.id = id;
    changes.name = name;
    changes.description = u"about "_s + name;
    return Course().copyWith(changes);
}

// Blocks until the download finishes. It returns an empty array on any network error, so a failed
// fetch shows up as a failed comparison. The reply is declared after the manager, so it is
// destroyed first.
QByteArray fetch(const QString &address)
{
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(address))));
    QCoro::waitFor(qCoro(reply.get()).waitForFinished());
    return reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
}

} // namespace

class RestServiceTest : public QObject
{
    Q_OBJECT

private:
    QnServiceProcess m_service;

    // Points the current installation settings at the fixture service. The base URL and key go to
    // the REST API. ftpHost becomes a file URL of the service's media directory. publicUploadsUrl
    // is where uploaded files are served from.
    void useSettings(const QString &apiKey)
    {
        InstallationSettings settings = InstallationSettings::current();
        settings.apiBaseUrl = m_service.baseUrl();
        settings.apiKey = apiKey;
        settings.ftpHost = QUrl::fromLocalFile(m_service.mediaDir()).toString();
        settings.publicUploadsUrl = m_service.uploadsUrl();
        InstallationSettings::setCurrent(settings);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A no-op sink keeps log output out of the test report.
        Log::setSink([](LogLevel, const QString &) {});
        QString error;
        // If the fixture service cannot start, the whole run stops here with the reason.
        QVERIFY2(m_service.start(&error), qPrintable(error));
    }

    // Runs before every slot, restoring the real key and base URL that a slot such as the
    // wrong-key test replaces.
    void init() { useSettings(m_service.apiKey()); }

    void createsReadsUpdatesAndListsRecords()
    {
        const QString id = newId();
        const auto created = QCoro::waitFor(course(id, u"Mechanical"_s).create());
        QVERIFY2(created.details, qPrintable(created.message));
        QCOMPARE(created.details->name(), u"Mechanical"_s);

        const auto got = QCoro::waitFor(course(id, QString()).get());
        QVERIFY2(got.details, qPrintable(got.message));
        QCOMPARE(got.details->name(), u"Mechanical"_s);
        QCOMPARE(got.details->description(), u"about Mechanical"_s);

        const auto updated = QCoro::waitFor(course(id, u"Mechanical Engineering"_s).createOrUpdate());
        QVERIFY2(updated.details, qPrintable(updated.message));
        QCOMPARE(updated.details->name(), u"Mechanical Engineering"_s);

        QVERIFY(QCoro::waitFor(course(newId(), u"Civil"_s).create()).details);
        QVERIFY(QCoro::waitFor(course(newId(), u"Aero"_s).create()).details);

        // Lists page 1, two per page, ordered by name. The three courses sort as Aero, Civil,
        // Mechanical Engineering, and three records at two per page give a last page of 2. A total
        // of 3 holds only because this slot creates the first courses in this service.
        const auto page = QCoro::waitFor(Course().list(1, 2, Json::object(), {}, Json::object(), u"name"_s));
        QCOMPARE(page.currentPage, 1);
        QCOMPARE(page.total, 3);
        QCOMPARE(page.data.size(), 2);
        QCOMPARE(page.data.at(0).name(), u"Aero"_s);
        QCOMPARE(page.data.at(1).name(), u"Civil"_s);
        QCOMPARE(page.lastPage, 2);
        QVERIFY(!page.links.isEmpty());

        // Filtering by the first id finds exactly one record, carrying the updated name. So
        // createOrUpdate on an existing id replaced that record rather than adding another.
        const auto filtered = QCoro::waitFor(Course().list(1, 20, Json{{"id", id.toStdString()}}));
        QCOMPARE(filtered.data.size(), 1);
        QCOMPARE(filtered.data.first().name(), u"Mechanical Engineering"_s);
    }

    void listsWithJoinsAndWheres()
    {
        const QString courseId = newId();
        QVERIFY(QCoro::waitFor(course(courseId, u"Electrical"_s).create()).details);
        Department::Changes changes;
        changes.id = newId();
        changes.courseId = courseId;
        changes.name = u"Power systems"_s;
        QVERIFY(QCoro::waitFor(Department().copyWith(changes).create()).details);

        // The first Json argument matches course_id. The joint links courses.id to
        // departments.course_id. The second Json argument matches the department name.
        const auto page = QCoro::waitFor(
            Department().list(1, 20, Json{{"course_id", courseId.toStdString()}},
                              {Joint{u"courses"_s, u"courses.id"_s, u"departments.course_id"_s}},
                              Json{{"name", "Power systems"}}));
        QCOMPARE(page.data.size(), 1);
        QCOMPARE(page.data.first().name(), u"Power systems"_s);
    }

    void createOrUpdateWithoutIdStoresUnderAFreshId()
    {
        // With an empty id, createOrUpdate still stores the record. The name filter then finds
        // exactly one match.
        const auto saved = QCoro::waitFor(course(QString(), u"Nameless"_s).createOrUpdate());
        QVERIFY2(saved.details, qPrintable(saved.message));
        QCOMPARE(saved.details->name(), u"Nameless"_s);
        const auto page =
            QCoro::waitFor(Course().list(1, 20, Json::object(), {}, Json{{"name", "Nameless"}}));
        QCOMPARE(page.data.size(), 1);
    }

    void aMissingRecordOrAWrongKeyGivesNoDetails()
    {
        // A fresh id names no record, so get returns no details but does carry a message.
        const auto missing = QCoro::waitFor(course(newId(), QString()).get());
        QVERIFY(!missing.details);
        QVERIFY(!missing.message.isEmpty());

        // With a wrong key, listing yields no data and creating yields no details. init restores
        // the real key before the next slot.
        useSettings(u"wrong-key"_s);
        const auto refused = QCoro::waitFor(Course().list());
        QVERIFY(refused.data.isEmpty());
        const auto unauthorised = QCoro::waitFor(course(newId(), u"x"_s).create());
        QVERIFY(!unauthorised.details);
    }

    void uploadsAFileThenDeletesTheNoteWithIt()
    {
        QTemporaryDir dir;
        // The file name contains a space. The checks below look for the stored file under the last
        // path segment of the returned URL.
        const QString path = dir.filePath(u"chapter one.pdf"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A PDF header followed by 200,000 filler bytes. The bytes served back must match all of
        // them exactly.
        const QByteArray content = "%PDF-1.4\n" + QByteArray(200'000, 'p');
        file.write(content);
        file.close();

        const QString noteId = newId();
        const auto uploaded = QCoro::waitFor(Note().upload(path, noteId));
        QVERIFY2(uploaded.details, qPrintable(uploaded.message));
        // The returned link must lie under the public uploads URL. Fetching it must return the
        // written bytes.
        QVERIFY(uploaded.details->startsWith(m_service.uploadsUrl()));
        QCOMPARE(fetch(*uploaded.details), content);
        // Takes the text after the last '/' as the stored file name and checks that it exists in
        // the media directory.
        const QString storedName = uploaded.details->section(u'/', -1);
        QVERIFY(QFile::exists(QDir(m_service.mediaDir()).filePath(storedName)));

        Note::Changes changes;
        changes.id = noteId;
        changes.pdfLink = *uploaded.details;
        const Note note = Note().copyWith(changes);
        QVERIFY(QCoro::waitFor(note.createOrUpdate()).details);

        // Deleting a note whose pdfLink points at an upload removes the record and the stored file
        // together, as the next two checks show.
        const auto deleted = QCoro::waitFor(note.delete_());
        QCOMPARE(deleted.details, true);
        QVERIFY(!QFile::exists(QDir(m_service.mediaDir()).filePath(storedName)));
        QVERIFY(!QCoro::waitFor(note.get()).details);
    }

    void deletesARecordWithoutFiles()
    {
        const QString id = newId();
        QVERIFY(QCoro::waitFor(course(id, u"Temporary"_s).create()).details);
        // delete_ reports true when it removed a record. The get that follows confirms the record
        // is gone.
        QCOMPARE(QCoro::waitFor(course(id, u"Temporary"_s).delete_()).details, true);
        QVERIFY(!QCoro::waitFor(course(id, QString()).get()).details);
        // A second deletion finds nothing to delete.
        QCOMPARE(QCoro::waitFor(course(id, u"Temporary"_s).delete_()).details, false);
    }

    void exportsTheUserList()
    {
        UserModel::Changes changes;
        changes.uid = newId();
        changes.name = u"Asha"_s;
        changes.phone = u"+911234567890"_s;
        // This copyWith takes a device string as well as the changes, unlike the other models.
        QVERIFY(QCoro::waitFor(UserModel().copyWith(u"device-1"_s, changes).createOrUpdate()).details);

        const auto exported = QCoro::waitFor(UserModel().export_());
        // A successful export carries the message "Success". Its details are text that includes
        // the stored user's name.
        QCOMPARE(exported.message, u"Success"_s);
        QVERIFY(exported.details);
        QVERIFY2(exported.details->contains(u"Asha"_s), qPrintable(*exported.details));
    }

    // Each operation has its own client, so several can be in flight at once.
    void operationsRunConcurrently()
    {
        const QString prefix = u"Parallel "_s;
        // All six create tasks are started before any of them is awaited.
        std::vector<QCoro::Task<RespModel<Course>>> pending;
        for (int i = 0; i < 6; ++i)
            pending.push_back(course(newId(), prefix + QString::number(i)).create());
        for (auto &task : pending)
            QVERIFY(QCoro::waitFor(task).details);
        // One page of 20 holds every course that earlier slots left behind plus these six. Only
        // names with the prefix are counted, since those other courses are listed too.
        const auto page = QCoro::waitFor(Course().list(1, 20, Json::object(), {}, Json::object(), u"name"_s));
        int found = 0;
        for (const Course &c : page.data)
            found += c.name().startsWith(prefix) ? 1 : 0;
        QCOMPARE(found, 6);
    }

    void fetchesTheConfiguration()
    {
        const QString configId = newId();
        InstallationSettings settings = InstallationSettings::current();
        settings.configId = configId;
        InstallationSettings::setCurrent(settings);
        // No config record exists yet under the fresh configId, so config() yields nothing.
        QVERIFY(!QCoro::waitFor(ApiRest::config()));

        // categories is stored as JSON text, and config() decodes it into a string list.
        // isForceUpdate is stored as the integer 1 and read as true.
        Json record = {{"id", configId.toStdString()},
                       {"androidVersion", "34"},
                       {"isForceUpdate", 1},
                       {"isMentanance", 0},
                       {"categories", "[\"Diploma\"]"},
                       {"departments", "[]"}};
        QVERIFY(m_service.put(u"config"_s, configId, record));
        const auto config = QCoro::waitFor(ApiRest::config());
        QVERIFY(config);
        QCOMPARE(config->id(), configId);
        QCOMPARE(config->androidVersion(), u"34"_s);
        QVERIFY(config->isForceUpdate());
        QCOMPARE(config->categories(), QStringList{u"Diploma"_s});

        // A record that does not decode is no record.
        record["categories"] = nullptr;
        QVERIFY(m_service.put(u"config"_s, configId, record));
        QVERIFY(!QCoro::waitFor(ApiRest::config()));

        // Nothing listens on port 1 of the local host, so a connection failure also yields no
        // configuration.
        settings.apiBaseUrl = u"http://127.0.0.1:1/public/api/"_s;
        InstallationSettings::setCurrent(settings);
        QVERIFY(!QCoro::waitFor(ApiRest::config()));
    }
};

QTEST_GUILESS_MAIN(RestServiceTest)
#include "tst_rest_service.moc"
