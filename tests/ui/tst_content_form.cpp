// The content form against a real qn-service and a real FTP media store,
// driven as an administrator would: every kind created and edited with the
// exact record that reaches the service, the chapter video put on the store
// under the chapter's id, and saves that fail keeping every value.

#include "core/config/installation_settings.h"
#include "e2e/screen_harness.h"
#include "fixtures/catalogue_records.h"
#include "fixtures/fake_platform.h"
#include "fixtures/ftp_server.h"
#include "ui/content_form/check_tile.h"
#include "ui/content_form/create_data_form.h"
#include "ui/content_form/easy_dropdown.h"
#include "ui/content_form/file_preview_box.h"
#include "ui/content_form/file_upload_input.h"
#include "ui/content_form/media_transfer_bar.h"
#include "ui/content_form/multi_line_field.h"
#include "ui/home/home_routes.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/theme/top_bar.h"
#include "ui/widgets/select_box.h"
#include "ui/widgets/text_field.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QUuid>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using fixtures::s;

namespace {

// Fixed ids of the records seeded once for all tests; the forms' contexts and the expected parent
// ids refer to them.
const QString kCourse = u"c7000000-0000-4000-8000-000000000001"_s;
const QString kDepartment = u"d7000000-0000-4000-8000-000000000001"_s;
const QString kSemester = u"e7000000-0000-4000-8000-000000000001"_s;
const QString kSubject = u"f7000000-0000-4000-8000-000000000001"_s;
const QString kChapter = u"0c700000-0000-4000-8000-000000000001"_s;
const QString kNote = u"0d700000-0000-4000-8000-000000000001"_s;
const QString kLive = u"11700000-0000-4000-8000-000000000001"_s;
const QString kAdmin = u"a7000000-0000-4000-8000-000000000001"_s;
// Image address kept by every seeded record; edits must send it back unchanged.
const QString kPicture = u"https://pictures.example/kept.png"_s;
// Markers read by checkStored: kUploaded accepts any http address the upload returned, and kKept
// requires the value the record had before the edit.
const char *const kUploaded = "<uploaded>";
const char *const kKept = "<kept>";

// What the form is told to type, tick and choose.
struct Fill
{
    // fillIn skips empty texts and zero or false values, so each row only touches the fields it
    // names.
    QString name = {};
    QString description = {};
    QString price = {};
    QString meetLink = {};
    int month = 0; // 0: leave the selector alone
    bool free = false;
    bool sharable = false;
    QString pickMedia = {}; // a file the picker answers with
    QString mediaLink = {}; // text typed into the media box's link field
    QString videoLink = {};
};

} // namespace

// Registers Fill, DataType and Json with the meta-type system, which QTest data columns and QFETCH
// need.
Q_DECLARE_METATYPE(Fill)
Q_DECLARE_METATYPE(DataType)
Q_DECLARE_METATYPE(Json)

class TestContentForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Starts the harness and the FTP server, points the installation at the store, and writes the
    // sample files. The video is 300 × 1024 = 307200 bytes, a size checked again on the store, and
    // broken.png is text, so it cannot be decoded as a picture.
    void initTestCase()
    {
        m_ui = std::make_unique<ScreenHarness>();
        QString error;
        QVERIFY2(m_ui->start(&error), qPrintable(error));
        QVERIFY2(m_ftp.start(), qPrintable(m_ftp.errorString()));
        useStore(m_ftp.password());
        QVERIFY(m_files.isValid());
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor(0x25, 0x63, 0xEB));
        QVERIFY(image.save(file(u"cover.png"_s)));
        writeFile(u"notes.pdf"_s, "%PDF-1.4\n%%EOF\n");
        writeFile(u"lesson.mkv"_s, QByteArray(300 * 1024, 'v'));
        writeFile(u"broken.png"_s, "not a picture at all");

        // Seeds one record of each kind under fixed ids through put(), which also keeps a copy for
        // restoring after edits. The parents form a chain: course, department, semester, subject,
        // chapter, note.
        QVERIFY(put("courses",
                    {{"id", s(kCourse)},
                     {"name", "Computer Science"},
                     {"description", "B.Tech"},
                     {"image", s(kPicture)}}));
        QVERIFY(put("departments",
                    {{"id", s(kDepartment)},
                     {"course_id", s(kCourse)},
                     {"name", "CSE"},
                     {"description", "Computing"},
                     {"image", s(kPicture)}}));
        QVERIFY(put("semesters",
                    {{"id", s(kSemester)},
                     {"department_id", s(kDepartment)},
                     {"name", "Semester 1"},
                     {"description", "Foundations"},
                     {"price", 250},
                     {"subscription_month", 6},
                     {"image", s(kPicture)}}));
        QVERIFY(put("subjects",
                    {{"id", s(kSubject)},
                     {"semester_id", s(kSemester)},
                     {"name", "Mathematics"},
                     {"description", "Calculus"},
                     {"image", s(kPicture)}}));
        QVERIFY(put("chapters",
                    {{"id", s(kChapter)},
                     {"subject_id", s(kSubject)},
                     {"semester_id", s(kSemester)},
                     {"name", "Limits"},
                     {"description", "First steps"},
                     {"image", s(kPicture)},
                     {"video_link", "https://videos.example/limits.mp4"},
                     {"is_free", 1}}));
        QVERIFY(put("notes",
                    {{"id", s(kNote)},
                     {"chapter_id", s(kChapter)},
                     {"subject_id", s(kSubject)},
                     {"semester_id", s(kSemester)},
                     {"description", "Limit laws"},
                     {"pdf_link", "https://docs.example/laws.pdf"},
                     {"share", 1},
                     {"is_mcq", 0}}));
        // A live class uses "isFree" and "link", while a chapter uses "is_free" and "video_link";
        // the expectations follow each spelling.
        QVERIFY(put("live_class",
                    {{"id", s(kLive)},
                     {"semester_id", s(kSemester)},
                     {"name", "Doubts"},
                     {"description", "Ask away"},
                     {"link", "https://meet.example/abc"},
                     {"isFree", 1},
                     {"image", s(kPicture)},
                     {"time", 1797777000000LL}}));
        // The seeded user has is_admin set. seedFailures must stay at zero, or later tests would
        // run against missing data.
        m_ui->seedUser({{"id", s(kAdmin)}, {"name", "Staff"}, {"phone", "+919876500071"}, {"is_admin", 1}});
        QCOMPARE(m_ui->seedFailures, 0);
    }

    void cleanupTestCase() { m_ui.reset(); }

    // Each test starts from a reset harness named after the test, the correct store password, an
    // empty picker queue, and a logged-in administrator whose user record has been loaded.
    void init()
    {
        m_ui->reset(QString::fromLatin1(QTest::currentTestFunction()));
        useStore(m_ftp.password());
        m_platform.filePicker.answers.clear();
        m_platform.filePicker.asked.clear();
        SharedPreferencesServices::setUid(kAdmin);
        SharedPreferencesServices::setIsLoggedIn(true);
        QCoro::waitFor(m_ui->auth->getUser());
        QVERIFY(AuthController::isAdminUser());
    }

    void createsEachKind_data()
    {
        QTest::addColumn<DataType>("type");
        QTest::addColumn<Json>("records");
        QTest::addColumn<Fill>("fill");
        QTest::addColumn<Json>("expected");
        // The records column is the form's context. For example, a department form given this
        // course must send course_id set to the seeded course's id.
        const Json course{{"course", courseJson()}};
        const Json place{
            {"semester", semesterJson()}, {"subject", subjectJson()}, {"department", departmentJson()}};

        QTest::newRow("course")
            << DataType::Course << Json::object()
            << Fill{.name = u"Electronics"_s, .description = u"Circuits"_s, .pickMedia = file(u"cover.png"_s)}
            << Json{{"name", "Electronics"}, {"description", "Circuits"}, {"image", kUploaded}};
        QTest::newRow("department")
            << DataType::Department << course << Fill{.name = u"ECE"_s, .description = u"Signals"_s}
            << Json{{"name", "ECE"}, {"description", "Signals"}, {"image", ""}, {"course_id", s(kCourse)}};
        QTest::newRow("semester")
            << DataType::Semester << Json{{"department", departmentJson()}}
            << Fill{.name = u"Semester 2"_s, .description = u"Core"_s, .price = u"499"_s, .month = 6}
            << Json{{"name", "Semester 2"},    {"description", "Core"},           {"price", 499},
                    {"subscription_month", 6}, {"department_id", s(kDepartment)}, {"image", ""}};
        // A fractional price "99.5" is stored as 0, and with the month selector left alone the
        // default of 1 is sent. Only those two members are checked.
        QTest::newRow("semester, fractional price, no month chosen")
            << DataType::Semester << Json{{"department", departmentJson()}}
            << Fill{.name = u"Semester 3"_s, .description = u"Electives"_s, .price = u"99.5"_s}
            << Json{{"price", 0}, {"subscription_month", 1}};
        QTest::newRow("subject") << DataType::Subject
                                 << Json{{"semester", semesterJson()}, {"department", departmentJson()}}
                                 << Fill{.name = u"Physics"_s, .description = u"Mechanics"_s}
                                 << Json{{"name", "Physics"},
                                         {"description", "Mechanics"},
                                         {"semester_id", s(kSemester)},
                                         {"image", ""}};
        QTest::newRow("chapter with a video address") << DataType::Chapter << place
                                                      << Fill{.name = u"Derivatives"_s,
                                                              .description = u"Rates"_s,
                                                              .free = true,
                                                              .videoLink = u"https://videos.example/d.mp4"_s}
                                                      << Json{{"name", "Derivatives"},
                                                              {"description", "Rates"},
                                                              {"subject_id", s(kSubject)},
                                                              {"semester_id", s(kSemester)},
                                                              {"video_link", "https://videos.example/d.mp4"},
                                                              {"is_free", true},
                                                              {"image", ""}};
        // Without a chapter in the context, the note is saved with an empty chapter_id while
        // keeping the subject and semester ids.
        QTest::newRow("note from the chapters page") // no chapter given
            << DataType::Note << place
            << Fill{.description = u"Formula sheet"_s, .sharable = true, .pickMedia = file(u"notes.pdf"_s)}
            << Json{{"description", "Formula sheet"},
                    {"pdf_link", kUploaded},
                    {"chapter_id", ""},
                    {"subject_id", s(kSubject)},
                    {"semester_id", s(kSemester)},
                    {"share", true},
                    {"is_mcq", false}};
        Json mcqPlace = place;
        mcqPlace["chapter"] = chapterJson();
        // A typed document link is stored exactly as typed, with no upload. An MCQ is saved as a
        // note with is_mcq true and share false.
        QTest::newRow("mcq") << DataType::MCQ << mcqPlace
                             << Fill{.description = u"Quiz sheet"_s,
                                     .mediaLink = u"https://docs.example/quiz.pdf"_s}
                             << Json{{"description", "Quiz sheet"},
                                     {"pdf_link", "https://docs.example/quiz.pdf"},
                                     {"chapter_id", s(kChapter)},
                                     {"share", false},
                                     {"is_mcq", true}};
        QTest::newRow("live class") << DataType::Live
                                    << Json{{"semester", semesterJson()}, {"department", departmentJson()}}
                                    << Fill{.name = u"Revision"_s,
                                            .description = u"Before exams"_s,
                                            .meetLink = u"https://meet.example/rev"_s,
                                            .free = true}
                                    << Json{{"name", "Revision"},
                                            {"description", "Before exams"},
                                            {"link", "https://meet.example/rev"},
                                            {"isFree", true},
                                            {"semester_id", s(kSemester)},
                                            {"image", ""}};
        // Only the banner's image is checked; the name and description are required by the form
        // but are not compared here.
        QTest::newRow("banner") << DataType::Banner << Json::object()
                                << Fill{.name = u"Offer"_s,
                                        .description = u"Half price"_s,
                                        .pickMedia = file(u"cover.png"_s)}
                                << Json{{"image", kUploaded}};
        // A notification maps Name to title and Description to body, and fills fixed values for
        // type, receiver and data.
        QTest::newRow("notification") << DataType::Notification << Json::object()
                                      << Fill{.name = u"Exams"_s, .description = u"Start Monday"_s}
                                      << Json{{"title", "Exams"}, {"body", "Start Monday"}, {"image", ""},
                                              {"type", "other"},  {"receiver", ""},         {"data", "{}"}};
    }

    // Creates one record through the form and finds it as the single id that was not there before,
    // then checks its members and the success toast.
    void createsEachKind()
    {
        QFETCH(DataType, type);
        QFETCH(Json, records);
        QFETCH(Fill, fill);
        QFETCH(Json, expected);
        const QString endpoint = endpointOf(type);
        const QStringList before = storedIds(endpoint);

        // The task returned by push completes when the form closes, carrying the form's result.
        QCoro::Task<QVariant> closing = WRouterPP::push(nullptr, HomeRoutes::contentFormWith(type, records));
        auto *form = m_ui->top<CreateDataForm>();
        QVERIFY(form);
        QCOMPARE(form->topBar()->title(), u"Create "_s + nameOf(type));
        fillIn(form, fill);
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!m_ui->top<CreateDataForm>(), 15000);
        QVERIFY(Toast::current(&m_ui->router));
        QCOMPARE(Toast::current(&m_ui->router)->text(), nameOf(type) + u" saved successfully!"_s);

        // Removing every earlier id leaves exactly the new record. Its id must be a random
        // (version 4) UUID made by the client.
        QStringList added = storedIds(endpoint);
        for (const QString &id : before)
            added.removeAll(id);
        QCOMPARE(added.size(), 1);
        QVERIFY(QUuid(added.first()).version() == QUuid::Random);
        checkStored(stored(endpoint, added.first()), expected);
        // Whoever opened the form hears that it saved.
        QTRY_VERIFY_WITH_TIMEOUT(closing.isReady(), 5000);
        QCOMPARE(QCoro::waitFor(closing), QVariant(true));
    }

    // In each row's expectation the changed text gains a trailing "!", and every other listed
    // member must come back as it was stored.
    void editsEachKind_data()
    {
        QTest::addColumn<DataType>("type");
        QTest::addColumn<Json>("records");
        QTest::addColumn<QString>("id");
        QTest::addColumn<Json>("expected");
        QTest::newRow("course") << DataType::Course << Json{{"record", courseJson()}} << kCourse
                                << Json{{"name", "Computer Science!"}, {"image", s(kPicture)}};
        QTest::newRow("department, no course given")
            << DataType::Department << Json{{"department", departmentJson()}} << kDepartment
            << Json{{"name", "CSE!"}, {"course_id", s(kCourse)}, {"image", s(kPicture)}};
        QTest::newRow("semester") << DataType::Semester
                                  << Json{{"semester", semesterJson()}, {"department", departmentJson()}}
                                  << kSemester
                                  << Json{{"name", "Semester 1!"},
                                          {"price", 250},
                                          {"subscription_month", 6},
                                          {"department_id", s(kDepartment)},
                                          {"image", s(kPicture)}};
        QTest::newRow("subject") << DataType::Subject
                                 << Json{{"semester", semesterJson()},
                                         {"subject", subjectJson()},
                                         {"department", departmentJson()}}
                                 << kSubject << Json{{"name", "Mathematics!"}, {"image", s(kPicture)}};
        QTest::newRow("chapter") << DataType::Chapter
                                 << Json{{"semester", semesterJson()},
                                         {"subject", subjectJson()},
                                         {"chapter", chapterJson()},
                                         {"department", departmentJson()}}
                                 << kChapter
                                 << Json{{"name", "Limits!"},
                                         {"image", s(kPicture)},
                                         {"is_free", true},
                                         {"video_link", "https://videos.example/limits.mp4"}};
        QTest::newRow("note") << DataType::Note
                              << Json{{"semester", semesterJson()},
                                      {"subject", subjectJson()},
                                      {"chapter", chapterJson()},
                                      {"note", noteJson()},
                                      {"department", departmentJson()}}
                              << kNote
                              << Json{{"description", "Limit laws!"},
                                      {"pdf_link", "https://docs.example/laws.pdf"},
                                      {"chapter_id", s(kChapter)},
                                      {"share", true},
                                      {"is_mcq", false}};
        // The live class's time is kKept: it must equal the stored value from before the edit.
        QTest::newRow("live class")
            << DataType::Live << Json{{"live_class", liveJson()}} << kLive
            << Json{{"name", "Doubts!"}, {"semester_id", s(kSemester)}, {"link", "https://meet.example/abc"},
                    {"isFree", true},    {"image", s(kPicture)},        {"time", kKept}};
    }

    // The first display shows the record; one changed field, and everything
    // else goes back as it was, the picture included.
    void editsEachKind()
    {
        QFETCH(DataType, type);
        QFETCH(Json, records);
        QFETCH(QString, id);
        QFETCH(Json, expected);
        // Read before the edit so that kKept members can be compared with the earlier value.
        const Json before = stored(endpointOf(type), id);
        QCoro::Task<QVariant> closing = WRouterPP::push(nullptr, HomeRoutes::contentFormWith(type, records));
        auto *form = m_ui->top<CreateDataForm>();
        QVERIFY(form);
        QVERIFY(!form->saving());
        // The form's name field when it has one; note forms have none, so their description is
        // edited instead.
        QWidget *changed = form->nameField() ? form->nameField()->edit()
                                             : static_cast<QWidget *>(form->descriptionField()->edit());
        changed->setFocus();
        // End puts the cursor after the loaded text, so "Limits" becomes "Limits!" rather than
        // having the mark inserted at the front.
        QTest::keyClick(changed, Qt::Key_End);
        QTest::keyClicks(changed, u"!"_s);
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(closing.isReady(), 15000);
        QCOMPARE(QCoro::waitFor(closing), QVariant(true));
        checkStored(stored(endpointOf(type), id), expected, before);
        put(endpointOf(type).toStdString().c_str(), original(type)); // the next row edits the same records
    }

    // A new semester form offers 12 month choices starting at "1 Months" with 1 selected and an
    // empty price. An edited one shows the stored 6 months and a price of 250.
    void semesterMonthsAndPrice()
    {
        WRouterPP::push(
            nullptr, HomeRoutes::contentFormWith(DataType::Semester, Json{{"department", departmentJson()}}));
        auto *fresh = m_ui->top<CreateDataForm>();
        QCOMPARE(fresh->monthSelector()->box()->count(), 12);
        QCOMPARE(fresh->monthSelector()->box()->itemText(0), u"1 Months"_s);
        QCOMPARE(fresh->monthSelector()->box()->currentText(), u"1 Months"_s);
        QCOMPARE(fresh->priceField()->text(), QString());
        ScreenHarness::snap(m_ui->router.window(), u"form_semester_new"_s);

        WRouterPP::push(nullptr,
                        HomeRoutes::contentFormWith(DataType::Semester, Json{{"semester", semesterJson()}}));
        auto *edited = m_ui->top<CreateDataForm>();
        QCOMPARE(edited->monthSelector()->box()->currentText(), u"6 Months"_s);
        QCOMPARE(edited->priceField()->text(), u"250"_s);
        QCOMPARE(edited->nameField()->text(), u"Semester 1"_s);
    }

    // Pressing "Submit" with empty required fields marks each and sends nothing;
    // a banner needs Name and Description although it keeps only its picture.
    void requiredFields()
    {
        const QStringList before = storedIds(u"banners"_s);
        WRouterPP::push(nullptr, HomeRoutes::contentForm(DataType::Banner));
        auto *form = m_ui->top<CreateDataForm>();
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QCOMPARE(form->nameField()->error(), u"This field is required"_s);
        QCOMPARE(form->descriptionField()->error(), u"This field is required"_s);
        QVERIFY(!form->saving());
        QTest::keyClicks(form->nameField()->edit(), u"Offer"_s);
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QCOMPARE(form->nameField()->error(), QString());
        QCOMPARE(form->descriptionField()->error(), u"This field is required"_s);
        QCOMPARE(m_ui->top<CreateDataForm>(), form);
        QCOMPARE(storedIds(u"banners"_s), before);
    }

    // A typed link that is neither a web address nor a file ends the save
    // with "Error: "; the form stays with its values and nothing is written.
    void badLinkKeepsTheForm()
    {
        // "pictures/nowhere.png" is neither a web address nor an existing file. After the failed
        // save, the form still holds every typed value in both the media value and the link field,
        // and the submit button is enabled again.
        const QStringList before = storedIds(u"courses"_s);
        WRouterPP::push(nullptr, HomeRoutes::contentForm(DataType::Course));
        auto *form = m_ui->top<CreateDataForm>();
        fillIn(form,
               Fill{.name = u"Mechanical"_s,
                    .description = u"Machines"_s,
                    .mediaLink = u"pictures/nowhere.png"_s});
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QTRY_VERIFY(!form->saving());
        QVERIFY(Toast::current(&m_ui->router));
        QVERIFY2(Toast::current(&m_ui->router)->text().startsWith(u"Error: "_s),
                 qPrintable(Toast::current(&m_ui->router)->text()));
        QCOMPARE(m_ui->top<CreateDataForm>(), form);
        QCOMPARE(form->nameField()->text(), u"Mechanical"_s);
        QCOMPARE(form->descriptionField()->text(), u"Machines"_s);
        QCOMPARE(form->mediaValue(), std::optional<QString>(u"pictures/nowhere.png"_s));
        QCOMPARE(form->mediaBox()->linkField()->text(), u"pictures/nowhere.png"_s);
        QVERIFY(form->submitButton()->isEnabled());
        QCOMPARE(storedIds(u"courses"_s), before);
        ScreenHarness::snap(m_ui->router.window(), u"form_course_error"_s);
    }

    // A picked video goes to the media store as the chapter's id plus the
    // file's extension, and that address is the chapter's video.
    void chapterVideoGoesToTheStore()
    {
        // The picker answer is queued before the click, and the transfer bar stays hidden until a
        // video has been picked. Clicking the preview asks the picker for a video.
        const QStringList before = storedIds(u"chapters"_s);
        m_platform.filePicker.answers.enqueue(file(u"lesson.mkv"_s));
        QCoro::Task<QVariant> closing = WRouterPP::push(
            nullptr,
            HomeRoutes::contentFormWith(DataType::Chapter,
                                        Json{{"semester", semesterJson()}, {"subject", subjectJson()}}));
        auto *form = m_ui->top<CreateDataForm>();
        QVERIFY(form->transferBar()->isHidden());
        fillIn(form, Fill{.name = u"Integrals"_s, .description = u"Areas"_s});
        QTest::mouseClick(form->videoBox()->preview(), Qt::LeftButton);
        QTRY_COMPARE(form->pickedVideo(), std::optional<QString>(file(u"lesson.mkv"_s)));
        QCOMPARE(form->videoValue(), form->pickedVideo());
        QVERIFY(form->transferBar()->isVisibleTo(form));
        QCOMPARE(m_platform.filePicker.asked.last(), PickedFileKind::Video);
        ScreenHarness::snap(m_ui->router.window(), u"form_chapter_picked"_s);
        QSignalSpy progress(form->transferBar()->bar(), &QProgressBar::valueChanged);
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(closing.isReady(), 30000);
        QCOMPARE(QCoro::waitFor(closing), QVariant(true));

        QStringList added = storedIds(u"chapters"_s);
        for (const QString &id : before)
            added.removeAll(id);
        QCOMPARE(added.size(), 1);
        // The store file is named after the new chapter's id plus the picked file's extension, at
        // the FTP root, for example "<new id>.mkv", and must hold all 307200 bytes.
        const QString stored = added.first() + u".mkv"_s;
        QFile onStore(QDir(m_ftp.rootDir()).filePath(stored));
        QVERIFY(onStore.open(QIODevice::ReadOnly));
        QCOMPARE(onStore.size(), 300 * 1024);
        // The saved video address is the installation's public uploads address followed by that
        // file name.
        checkStored(this->stored(u"chapters"_s, added.first()),
                    Json{{"video_link", s(InstallationSettings::current().publicUploadsUrl + stored)},
                         {"name", "Integrals"}});
    }

    // A transfer that fails never leaves a chapter pointing at a file on this computer.
    void failedVideoTransferSavesNothing()
    {
        // The wrong password makes the FTP transfer fail. init() puts the right one back for the
        // next test.
        useStore(u"wrong password"_s);
        const QStringList before = storedIds(u"chapters"_s);
        m_platform.filePicker.answers.enqueue(file(u"lesson.mkv"_s));
        // Edits the seeded chapter, so after the failed transfer its stored video_link must still
        // be the original web address, not the local file path the form keeps.
        WRouterPP::push(nullptr,
                        HomeRoutes::contentFormWith(DataType::Chapter, Json{{"chapter", chapterJson()}}));
        auto *form = m_ui->top<CreateDataForm>();
        QTest::mouseClick(form->videoBox()->preview(), Qt::LeftButton);
        QTRY_VERIFY(form->pickedVideo().has_value());
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!form->saving(), 30000);
        QVERIFY(Toast::current(&m_ui->router)->text().startsWith(u"Error: "_s));
        QCOMPARE(m_ui->top<CreateDataForm>(), form);
        QCOMPARE(form->nameField()->text(), u"Limits"_s);
        QCOMPARE(form->videoValue(), std::optional<QString>(file(u"lesson.mkv"_s)));
        QCOMPARE(storedIds(u"chapters"_s), before);
        QCOMPARE(ScreenHarness::text(stored(u"chapters"_s, kChapter), "video_link"),
                 u"https://videos.example/limits.mp4"_s);
    }

    // A file box with no value offers "Select File"; with any value it offers "Change File". A
    // document address shows its last path segment as the name. Pictures that decode are shown,
    // while an unreadable one is not.
    void fileBoxShowsItsValue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("picture");
        QTest::newRow("none") << QString() << u"Select File"_s << QString() << false;
        QTest::newRow("document address")
            << u"https://docs.example/files/laws.pdf"_s << u"Change File"_s << u"laws.pdf"_s << false;
        QTest::newRow("local picture") << file(u"cover.png"_s) << u"Change File"_s << QString() << true;
        QTest::newRow("picture on the service")
            << u"<service>/cover.png"_s << u"Change File"_s << QString() << true;
        QTest::newRow("unreadable picture")
            << file(u"broken.png"_s) << u"Change File"_s << QString() << false;
    }

    void fileBoxShowsItsValue()
    {
        QFETCH(QString, value);
        QFETCH(QString, action);
        QFETCH(QString, name);
        QFETCH(bool, picture);
        // Copies the cover into the service's media folder and swaps the placeholder for the
        // address the service serves it at.
        if (value.startsWith(u"<service>"_s)) {
            QFile::copy(file(u"cover.png"_s), QDir(m_ui->service.mediaDir()).filePath(u"cover.png"_s));
            value = m_ui->service.uploadsUrl() + u"cover.png"_s;
        }
        FileUploadInput box(PickedFileKind::Picture);
        box.resize(480, 320);
        box.show();
        // Picture values load asynchronously, so the test waits for pictureSettled, but only when
        // the preview expects a picture.
        QSignalSpy settled(box.preview(), &FilePreviewBox::pictureSettled);
        box.setValue(value);
        if (box.preview()->expectsPicture())
            QVERIFY(settled.wait(10000));
        QCOMPARE(box.preview()->actionText(), action);
        QCOMPARE(box.preview()->fileName(), name);
        QCOMPARE(box.preview()->showsPicture(), picture);
        // Setting a value programmatically leaves the link field empty.
        QCOMPARE(box.linkField()->text(), QString());
    }

    // The picker is told the kind; the picked file is reported before the new
    // value, a cancelled picker reports nothing, and typing reports the whole text.
    void fileBoxReportsChoices()
    {
        // Two picker answers are queued: a path, then a cancel. The click must emit picked and
        // then changed with the path. Space opens the picker again, and the cancel adds no events.
        // Each typed character emits changed with the whole text so far.
        FileUploadInput box(PickedFileKind::Pdf);
        box.show();
        QStringList heard;
        connect(&box, &FileUploadInput::picked, this,
                [&heard](const QString &path) { heard << u"picked "_s + path; });
        connect(&box, &FileUploadInput::changed, this,
                [&heard](const QString &v) { heard << u"changed "_s + v; });
        m_platform.filePicker.answers.enqueue(u"/docs/a.pdf"_s);
        m_platform.filePicker.answers.enqueue(std::nullopt);
        QTest::mouseClick(box.preview(), Qt::LeftButton);
        QTRY_COMPARE(heard, (QStringList{u"picked /docs/a.pdf"_s, u"changed /docs/a.pdf"_s}));
        box.preview()->setFocus();
        QTest::keyClick(box.preview(), Qt::Key_Space);
        QTRY_COMPARE(m_platform.filePicker.asked.size(), 2);
        QCOMPARE(m_platform.filePicker.asked,
                 (QList<PickedFileKind>{PickedFileKind::Pdf, PickedFileKind::Pdf}));
        QCOMPARE(heard.size(), 2);
        QTest::keyClicks(box.linkField()->edit(), u"ht"_s);
        QCOMPARE(heard.mid(2), (QStringList{u"changed h"_s, u"changed ht"_s}));
    }

    // With no items the dropdown is hidden and takes no room. With items, it shows the placeholder
    // until a choice is made. Down selects the first item, hands the raw value "a" to the
    // callback, and shows the mapped "A".
    void dropdownWithoutItemsTakesNoSpace()
    {
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        auto *dropdown = new EasyDropdown;
        layout->addWidget(dropdown);
        QString chosen;
        dropdown->setItems<QString>(
            {}, std::nullopt, u"Pick"_s, [](const QString &t) { return t; },
            [&chosen](const QString &t) { chosen = t; });
        page.show();
        QVERIFY(!dropdown->isVisible());
        dropdown->setItems<QString>(
            {u"a"_s, u"b"_s}, std::nullopt, u"Pick"_s, [](const QString &t) { return t.toUpper(); },
            [&chosen](const QString &t) { chosen = t; });
        QVERIFY(dropdown->isVisible());
        QVERIFY(dropdown->box()->placeholderShown());
        QCOMPARE(dropdown->box()->shownText(), u"Pick"_s);
        dropdown->box()->setFocus();
        QTest::keyClick(dropdown->box(), Qt::Key_Down);
        QCOMPARE(chosen, u"a"_s);
        QCOMPARE(dropdown->box()->currentText(), u"A"_s);
    }

    // The description shows at least 5 lines, grows with its content (7 lines of text give 7), and
    // stops growing at 10, even for 30 lines.
    void descriptionGrowsFromFiveToTenLines()
    {
        MultiLineField field(u"Description"_s);
        field.resize(400, 400);
        field.show();
        QCOMPARE(field.shownLines(), 5);
        const int fiveLines = field.edit()->height();
        field.setText(u"1\n2\n3\n4\n5\n6\n7"_s);
        QCOMPARE(field.shownLines(), 7);
        QVERIFY(field.edit()->height() > fiveLines);
        field.setText(QString(u"line\n"_s).repeated(30));
        QCOMPARE(field.shownLines(), 10);
    }

    // Opens three kinds of form and takes a snapshot of each at 1280 and at 800 pixels wide.
    // Submit must still be visible at the narrower width, and the width is put back for the next
    // kind.
    void rendersAtBothWidths()
    {
        for (DataType type : {DataType::Chapter, DataType::Live, DataType::Note}) {
            WRouterPP::push(
                nullptr,
                HomeRoutes::contentFormWith(
                    type,
                    Json{{"live_class", liveJson()}, {"note", noteJson()}, {"chapter", chapterJson()}}));
            auto *form = m_ui->top<CreateDataForm>();
            QVERIFY(form);
            QVERIFY(!form->saving());
            ScreenHarness::snap(m_ui->router.window(), u"form_"_s + nameOf(type) + u"_1280"_s);
            m_ui->router.resize(800, 720);
            QVERIFY(form->submitButton()->isVisible());
            ScreenHarness::snap(m_ui->router.window(), u"form_"_s + nameOf(type) + u"_800"_s);
            m_ui->router.resize(1280, 720);
        }
    }

private:
    // Keeps the other current settings and replaces only the FTP host, user and password and the
    // public uploads address, which is where saved video addresses come from.
    void useStore(const QString &password)
    {
        InstallationSettings settings = InstallationSettings::current();
        settings.ftpHost = m_ftp.hostSetting();
        settings.ftpUser = m_ftp.user();
        settings.ftpPassword = password;
        settings.publicUploadsUrl = u"https://media.example/public/uploads/uploads/"_s;
        InstallationSettings::setCurrent(settings);
    }

    // Fields are filled in a fixed order. Picked media is queued before its click, and typed links
    // go in after any pick.
    void fillIn(CreateDataForm *form, const Fill &fill)
    {
        if (!fill.name.isEmpty())
            QTest::keyClicks(form->nameField()->edit(), fill.name);
        QTest::keyClicks(form->descriptionField()->edit(), fill.description);
        if (!fill.price.isEmpty())
            QTest::keyClicks(form->priceField()->edit(), fill.price);
        if (!fill.meetLink.isEmpty())
            QTest::keyClicks(form->meetLinkField()->edit(), fill.meetLink);
        // Presses Down once for each step from the current index. For example, from index 0 ("1
        // Months") to month 6, i runs from 1 to 5, giving five presses that land on index 5, "6
        // Months".
        if (fill.month > 0) {
            SelectBox *box = form->monthSelector()->box();
            box->setFocus();
            for (int i = box->currentIndex() + 1; i < fill.month; ++i)
                QTest::keyClick(box, Qt::Key_Down);
            QCOMPARE(box->currentText(), CreateDataForm::monthLabel(fill.month));
        }
        if (fill.free)
            QTest::mouseClick(form->freeBox()->box(), Qt::LeftButton);
        if (fill.sharable)
            QTest::mouseClick(form->sharableBox()->box(), Qt::LeftButton);
        // Waits for the form's media value to become the picked path, since the picker answers
        // asynchronously.
        if (!fill.pickMedia.isEmpty()) {
            m_platform.filePicker.answers.enqueue(fill.pickMedia);
            QTest::mouseClick(form->mediaBox()->preview(), Qt::LeftButton);
            QTRY_COMPARE(form->mediaValue(), std::optional<QString>(fill.pickMedia));
        }
        if (!fill.mediaLink.isEmpty())
            QTest::keyClicks(form->mediaBox()->linkField()->edit(), fill.mediaLink);
        if (!fill.videoLink.isEmpty())
            QTest::keyClicks(form->videoBox()->linkField()->edit(), fill.videoLink);
    }

    // Each expected member as the service keeps it: booleans as 1 and 0,
    // "<uploaded>" for an address the upload handed out.
    // "<kept>": as it was before.
    void checkStored(const Json &record, const Json &expected, const Json &before = Json())
    {
        QVERIFY2(record.is_object(), record.dump().c_str());
        for (auto item = expected.begin(); item != expected.end(); ++item) {
            const std::string key = item.key();
            const Json &want = item.value();
            QVERIFY2(record.contains(key), (key + " missing in " + record.dump()).c_str());
            const Json &got = record[key];
            if (want.is_boolean())
                QVERIFY2(got == Json(want.get<bool>() ? 1 : 0) || got == want,
                         (key + ": " + got.dump()).c_str());
            else if (want == kKept)
                QVERIFY2(!got.is_null() && got == before.value(key, Json()),
                         (key + ": " + got.dump()).c_str());
            else if (want == kUploaded)
                QVERIFY2(got.is_string() && got.get<std::string>().starts_with("http"),
                         (key + ": " + got.dump()).c_str());
            else
                QVERIFY2(got == want, (key + ": " + got.dump() + " instead of " + want.dump()).c_str());
        }
    }

    // Reads the first page of up to 500 records; the tests seed and add far fewer than that.
    QStringList storedIds(const QString &endpoint)
    {
        QStringList ids;
        const Json page = m_ui->service.getJson(u"rest/"_s + endpoint + u"?per_page=500&page=1"_s);
        for (const Json &record : page.value("data", Json::array()))
            ids << ScreenHarness::text(record, "id");
        return ids;
    }

    // Returns the record's "data" member, or a null Json when the response has none, which makes
    // checkStored's object check fail.
    Json stored(const QString &endpoint, const QString &id)
    {
        return m_ui->service.getJson(u"rest/"_s + endpoint + u"/"_s + id).value("data", Json());
    }

    // The record must carry a string "id". The copy kept under the endpoint is what original()
    // later returns for restoring an edited record.
    bool put(const char *endpoint, const Json &record)
    {
        const QString id = QString::fromStdString(record["id"].get<std::string>());
        m_originals[QString::fromLatin1(endpoint)] = record;
        return m_ui->service.put(QString::fromLatin1(endpoint), id, record);
    }

    Json original(DataType type) { return m_originals.value(endpointOf(type)); }
    static QString endpointOf(DataType type);
    Json courseJson() { return stored(u"courses"_s, kCourse); }
    Json departmentJson() { return stored(u"departments"_s, kDepartment); }
    Json semesterJson() { return stored(u"semesters"_s, kSemester); }
    Json subjectJson() { return stored(u"subjects"_s, kSubject); }
    Json chapterJson() { return stored(u"chapters"_s, kChapter); }
    Json noteJson() { return stored(u"notes"_s, kNote); }
    Json liveJson() { return stored(u"live_class"_s, kLive); }

    // Every sample file lives in the temporary folder, which is removed with the test object.
    QString file(const QString &name) const { return m_files.filePath(name); }
    void writeFile(const QString &name, const QByteArray &content)
    {
        QFile out(file(name));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }

    // Created in initTestCase and destroyed in cleanupTestCase, so the harness goes away before
    // the FTP server and the temporary files.
    std::unique_ptr<ScreenHarness> m_ui;
    FtpServerProcess m_ftp;
    FakePlatform m_platform;
    QTemporaryDir m_files;
    QMap<QString, Json> m_originals;
};

// Uses the same kind-to-endpoint mapping as the record writer, so the test reads back from the
// endpoint the form actually wrote to.
QString TestContentForm::endpointOf(DataType type)
{
    return ContentRecordWriter::endpointOf(type);
}

QTEST_MAIN(TestContentForm)
#include "tst_content_form.moc"
