// qn-screens: draws every registered screen to a PNG for a person to look at.
//   qn-screens OUTDIR [--phone P --password W] [--width W --height H]
// Reads the installation settings like the application (QUENLO_SETTINGS),
// keeps its preferences in a temporary folder, signs in when asked, then
// shows each registered route's sample in a window of the given size, lets
// it load for a moment and grabs it. The shared notices are drawn too.

#include "core/app_providers.h"
#include "core/auth/auth_controller.h"
#include "core/config/app_const.h"
#include "core/config/installation_settings.h"
#include "core/config/navigator.h"
#include "core/home/home_provider.h"
#include "core/models/chapter.h"
#include "core/models/course.h"
#include "core/models/department.h"
#include "core/models/live_class.h"
#include "core/models/note.h"
#include "core/models/semester.h"
#include "core/services/download_service.h"
#include "core/services/shared_preferences_services.h"
#include "platform/documents_folder.h"
#include "platform/platform_registry.h"
#include "plugins/desktop_module.h"
#include "plugins/desktop_web_view_module.h"
#include "plugins/test_checkout.h"
#include "ui/app/confirm_dialog_view.h"
#include "ui/app/main_app.h"
#include "ui/authoring/create_mock_test.h"
#include "ui/authoring/create_question_screen.h"
#include "ui/authoring/window_time_dialog.h"
#include "ui/home/home_routes.h"
#include "ui/mock/mock_routes.h"
#include "ui/navigation/router_view.h"
#include "ui/navigation/screen_factory.h"
#include "ui/study/study_routes.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/busy_overlay.h"
#include "ui/widgets/config_warning_dialog.h"
#include "ui/widgets/text_field.h"
#include "ui/widgets/toast.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// Runs the event loop for about ms milliseconds so that layouts, timers and network replies can
// take effect before a grab; zero or less returns at once.
void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    // Each processEvents call is capped at 20 ms, so the total overshoots ms by at most about one
    // slice.
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool save(QWidget &window, const QString &dir, const QString &name)
{
    const QString path = QDir(dir).filePath(name + u".png"_s);
    // grab() renders the widget with its children into a pixmap, and the .png suffix chooses the
    // file format.
    const bool ok = window.grab().save(path);
    // Each file is reported on stdout, and a failure is counted by the callers rather than ending
    // the run.
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}
// The first record of a list, when the service has one.
template<typename Record>
std::optional<Record> first(const Record &kind, Json filter)
{
    // QCoro::waitFor runs an event loop until the task completes and rethrows anything it throws,
    // which main reports.
    QCoro::Task<PaginateRespModel<Record>> pending = kind.list(1, 100, std::move(filter));
    const PaginateRespModel<Record> page = QCoro::waitFor(std::move(pending));
    // An empty first page means the sample is left out, and the caller's fallback applies.
    if (page.data.isEmpty())
        return std::nullopt;
    return page.data.constFirst();
}

// The mock test screens drawn with the demo's first test: its quiz, every
// result, and the review of an attempt answered partly right.
void addMockSamples(QHash<QString, Route> &samples)
{
    // Without any test, none of the three mock samples is added, and those routes keep their
    // registered samples.
    const std::optional<MockTest> test = first(MockTest{}, Json::object());
    if (!test)
        return;
    QCoro::Task<PaginateRespModel<QuizQuestion>> pending =
        QuizQuestion{}.list(1, 100, Json{{"test_id", test->id().toStdString()}});
    const QList<QuizQuestion> questions = QCoro::waitFor(std::move(pending)).data;
    samples.insert(MockRoutes::quizName(), MockRoutes::quiz(*test));
    samples.insert(MockRoutes::viewAllResultsName(), MockRoutes::viewAllResults(*test, questions));
    MyMockTest::Answers answers;
    // Question i gets the single answer i % 2, so with four questions the answers are 0, 1, 0, 1;
    // a question whose correct option is 0 is right at even positions and wrong at odd ones.
    for (int i = 0; i < questions.size(); ++i)
        answers.insert(i, QList<int>{i % 2});
    MyMockTest::Changes answered;
    answered.testId = test->id();
    answered.status = u"submitted"_s;
    answered.answers = answers;
    samples.insert(MockRoutes::viewSubmissionName(),
                   MockRoutes::viewSubmission(questions, MyMockTest{}.copyWith(answered)));
}

// The catalogue pages drawn with the service's records: the department of a
// semester that has a live class, its course, the semester, the live class,
// and another semester of the department (as one the user may not hold).
QHash<QString, Route> catalogueSamples(std::optional<Route> *otherSemester)
{
    // The mock samples are added first, so they are kept even when the catalogue lookups below
    // find nothing.
    QHash<QString, Route> samples;
    addMockSamples(samples);
    const std::optional<LiveClass> live = first(LiveClass{}, Json::object());
    // Each step below needs the record before it, and the first missing record returns the samples
    // gathered so far.
    if (!live)
        return samples;
    samples.insert(HomeRoutes::liveClassName(), HomeRoutes::liveClass(*live));
    const std::optional<Semester> semester =
        first(Semester{}, Json{{"id", live->semesterId().toStdString()}});
    if (!semester)
        return samples;
    const std::optional<Department> department =
        first(Department{}, Json{{"id", semester->departmentId().toStdString()}});
    if (!department)
        return samples;
    samples.insert(HomeRoutes::semestersName(), HomeRoutes::semesters(*department));
    samples.insert(HomeRoutes::subjectsName(), HomeRoutes::subjects(*semester, *department));
    // The course is optional: without it only the department route keeps its registered sample.
    if (const auto course = first(Course{}, Json{{"id", department->courseId().toStdString()}}))
        samples.insert(HomeRoutes::departmentName(), HomeRoutes::department(*course));
    QCoro::Task<PaginateRespModel<Semester>> pending =
        Semester{}.list(1, 100, Json{{"department_id", department->id().toStdString()}});
    // The first semester of the department that differs from the live class's semester is chosen;
    // if the department has only that one, otherSemester stays empty and subjects-not-held is not
    // drawn.
    for (const Semester &other : QCoro::waitFor(std::move(pending)).data)
        if (other.id() != semester->id()) {
            *otherSemester = HomeRoutes::subjects(other, *department);
            break;
        }
    return samples;
}

// The offline library drawn with real downloads: the viewers come from their
// modules, and the first note and the first recorded class of the service are
// downloaded into a folder of the renderer's own. The downloaded class is the
// player's sample.
class RenderDocumentsFolder : public DocumentsFolder
{
public:
    // Downloads land in this temporary folder, so the run leaves the person's real documents
    // folder untouched.
    QString documentsPath() const override { return folder.path(); }
    QTemporaryDir folder;
};

// Fetches one download for the library's samples; a failure only leaves it out.
QCoro::Task<void> fetchSample(DownloadService *downloads, DownloadRequest request)
{
    // Errors come back as a Result and are only reported, so a failed download just leaves the
    // library without that item.
    const Result<QString> fetched = co_await downloads->downloadFile(std::move(request));
    if (!fetched)
        std::fprintf(stderr, "qn-screens: a library sample was not downloaded: %s\n",
                     qPrintable(fetched.error()));
}

// The sign-in screens' country boxes fill from the real phone plans module.
void preparePhonePlans()
{
    // The path is set before the loader is registered, so the first country box that loads the
    // plans finds the module.
    DesktopModule::phoneNumbers().setPath(QStringLiteral(QUENLO_PHONE_NUMBERS_MODULE));
    PlatformRegistry::setPhoneNumbersLoader([] { return DesktopModule::phoneNumbers().loadPhoneNumbers(); });
}

void prepareLibrarySamples(QHash<QString, Route> *samples)
{
    // Paths come first, because the factories registered next load their modules on first use.
    DesktopModule::pdfView().setPath(QStringLiteral(QUENLO_PDF_VIEW_MODULE));
    DesktopModule::videoPlayer().setPath(QStringLiteral(QUENLO_VIDEO_PLAYER_MODULE));
    PlatformRegistry::setPdfViewFactory(
        [](QWidget *parent) { return DesktopModule::pdfView().createPdfView(parent); });
    PlatformRegistry::setVideoPlayerFactory(
        [](QWidget *parent) { return DesktopModule::videoPlayer().createVideoPlayer(parent); });
    // It is static because its address is handed to the registry, so it must outlive this
    // function; the temporary folder is removed at program exit.
    static RenderDocumentsFolder documents;
    PlatformRegistry::setDocumentsFolder(&documents);
    // Without a home provider nothing is downloaded, but the viewers and the folder above are
    // still registered.
    HomeProvider *home = HomeProvider::of();
    if (!home)
        return;
    DownloadService *downloads = home->downloadService();
    // Only a note with a PDF link is fetched, and waitFor blocks until the download ends or fails.
    if (const auto note = first(Note{}, Json::object()); note && !note->pdfLink().isEmpty())
        QCoro::waitFor(fetchSample(downloads,
                                   {u""_s, u""_s, u"Computer Science"_s, note->description(), u"Semester 1"_s,
                                    u"Data Structures"_s, note->pdfLink()}));
    if (const auto chapter = first(Chapter{}, Json::object()); chapter && !chapter->videoLink().isEmpty())
        QCoro::waitFor(fetchSample(downloads,
                                   {chapter->name(), u"Data Structures"_s, u"Computer Science"_s, u""_s,
                                    u"Semester 1"_s, u"Data Structures"_s, chapter->videoLink()}));
    // Every non-PDF download is written under the same key, so the last one listed becomes the
    // player's sample.
    for (const DownloadModel &download : downloads->getDownloads())
        if (!download.isPdf())
            samples->insert(StudyRoutes::downloadedVideoName(), StudyRoutes::downloadedVideo(download));
}

// The study screens drawn with the first free chapter, its subject and its first note.
void addStudySamples(QHash<QString, Route> &samples)
{
    // The chain starts from a free chapter, found with is_free set to 1.
    const std::optional<Chapter> chapter = first(Chapter{}, Json{{"is_free", 1}});
    if (!chapter)
        return;
    const auto subject = first(Subject{}, Json{{"id", chapter->subjectId().toStdString()}});
    // Each lookup runs only when the one before it found a record, so a department being present
    // means the subject and semester are present too.
    const auto semester =
        subject ? first(Semester{}, Json{{"id", subject->semesterId().toStdString()}}) : std::nullopt;
    const auto department =
        semester ? first(Department{}, Json{{"id", semester->departmentId().toStdString()}}) : std::nullopt;
    // Any missing link leaves all the study samples out.
    if (!department)
        return;
    samples.insert(HomeRoutes::chaptersName(), HomeRoutes::chapters(*semester, *department, *subject));
    samples.insert(StudyRoutes::chapterDetailsName(),
                   StudyRoutes::chapterDetails(*semester, *department, *subject, *chapter));
    if (const auto note = first(Note{}, Json{{"chapter_id", chapter->id().toStdString()}}))
        samples.insert(StudyRoutes::viewNoteName(),
                       StudyRoutes::viewNote(DownloadRequest{chapter->name(), QString(), department->name(),
                                                             note->description(), semester->name(),
                                                             subject->name(), note->pdfLink()},
                                             note->share()));
}

// The settings tab's two questions, over the settings tab; answers the number of failures.
int saveSettingsNotices(QWidget &window, MainApp &root, const QString &out, int wait)
{
    // The settings screen is the backdrop, given half the wait before the first dialog opens.
    root.router()->pushReplacementAll(ScreenFactory::create(Route(HomeRoutes::settingsName())));
    settle(wait / 2);
    int failures = 0;
    // Each entry holds a title, a message, a confirm label and a cancel label.
    const ConfirmDialog questions[] = {
        {u"Logout Account"_s, u"Are you sure you want to logout your account?"_s, u"Logout Account"_s,
         u"Cancel"_s},
        {u"Delete Account"_s,
         u"Are you sure you want to delete your account? This process is irreversible and cannot be undone."_s,
         u"Delete Account"_s, u"Cancel"_s}};
    for (const ConfirmDialog &question : questions) {
        auto *dialog = new ConfirmDialogView(&window, question);
        dialog->open();
        settle(300);
        // The file name comes from the title, lower-cased with spaces turned to dashes; for
        // example, Logout Account gives notice-logout-account.png.
        failures += !save(window, out, u"notice-"_s + question.title.toLower().replace(u' ', u'-'));
        // done(0) closes this dialog before the next one opens, so the second image does not show
        // both.
        dialog->done(0);
        settle(100);
    }
    return failures;
}

// The content form for a few kinds, each editing a record of the demo
// catalogue (as its card's edit opens it), and a new semester.
int renderContentForms(RouterView *router, QWidget &window, const QString &out, int wait)
{
    // The new-semester form needs no record, so it is always drawn; each other form is added only
    // when its listing returns a record.
    QList<std::pair<QString, Route>> forms{
        {u"content-form-semester-new"_s, HomeRoutes::contentFormWith(DataType::Semester, Json::object())}};
    if (const auto chapter = first(Chapter{}, Json::object()))
        forms.append({u"content-form-chapter"_s,
                      HomeRoutes::contentFormWith(DataType::Chapter, Json{{"chapter", chapter->toJson()}})});
    if (const auto live = first(LiveClass{}, Json::object()))
        forms.append({u"content-form-live"_s,
                      HomeRoutes::contentFormWith(DataType::Live, Json{{"live_class", live->toJson()}})});
    if (const auto note = first(Note{}, Json::object()))
        forms.append({u"content-form-note"_s,
                      HomeRoutes::contentFormWith(DataType::Note, Json{{"note", note->toJson()}})});
    int failures = 0;
    // The forms are drawn in the order they were added, each after a full wait.
    for (const auto &[name, route] : forms) {
        router->pushReplacementAll(ScreenFactory::create(route));
        settle(wait);
        failures += !save(window, out, name);
    }
    return failures;
}

// Test authoring with a test half written, a question being composed, the
// window's date picker and the offline test checkout.
int renderAuthoringSamples(QWidget &window, RouterView *router, const QString &out, int wait)
{
    int failures = 0;
    auto *form = new CreateMockTest;
    form->nameField()->setText(u"Thermodynamics weekly test"_s);
    form->descriptionField()->setPlainText(u"First and second law, heat engines and entropy."_s);
    form->negativeMarksField()->setText(u"1"_s);
    form->feeField()->setText(u"49"_s);
    // Three days ahead keeps the window in the future on any run date, from 10:00 to 10:45.
    const QDate day = QDate::currentDate().addDays(3);
    form->setStartTime(QDateTime(day, QTime(10, 0)));
    form->setEndTime(QDateTime(day, QTime(10, 45)));
    // The question text also serves as the record's id, so the two sample questions stay distinct.
    const auto question = [](const QString &text, QStringList options, QList<int> correct) {
        return QuizQuestion().copyWith(
            {.id = text, .question = text, .options = options, .correctIndex = correct});
    };
    form->appendQuestion(question(u"Which law defines temperature?"_s,
                                  {u"Zeroth law"_s, u"First law"_s, u"Second law"_s}, {0}));
    form->appendQuestion(question(u"Which of these are state functions?"_s,
                                  {u"Work"_s, u"Internal energy"_s, u"Entropy"_s, u"Heat"_s}, {1, 2}));
    router->pushReplacementAll(form);
    settle(wait / 2);
    failures += !save(window, out, u"create-mock-test-filled"_s);

    // Pressing start is expected to open the picker as a child of the form; when no picker is
    // found, both picker images are skipped without counting a failure.
    form->startButton()->click();
    settle(300);
    if (auto *picker = form->findChild<WindowTimeDialog *>()) {
        failures += !save(*picker, out, u"create-mock-test-date-picker"_s);
        // Next moves the picker from the date page to the time page.
        picker->nextButton()->click();
        settle(200);
        failures += !save(*picker, out, u"create-mock-test-time-picker"_s);
        // Rejecting closes the picker so it does not cover the next screen.
        picker->reject();
    }

    auto *compose = new CreateQuestionScreen;
    compose->questionField()->setPlainText(u"Which of these are state functions?"_s);
    compose->multiChoiceBox()->setChecked(true);
    // Each addOption appends a row, so optionRows().last() is the row just added, and its line
    // edit takes the option text.
    for (const QString &option : {u"Work"_s, u"Internal energy"_s, u"Entropy"_s}) {
        compose->addOption();
        compose->optionRows().last()->findChild<QLineEdit *>()->setText(option);
    }
    // Options 1 and 2 are marked correct, matching the multi-choice box checked above.
    compose->markOption(0, false);
    compose->markOption(1, true);
    compose->markOption(2, true);
    router->pushReplacementAll(compose);
    settle(wait / 2);
    failures += !save(window, out, u"create-question-filled"_s);

    // The checkout lives on the stack; its destructor deletes the dialog later if it is still
    // open.
    TestCheckout checkout(&window);
    // The image is taken only when open() reports no error and a dialog exists; 4900 shows as ₹
    // 49.00.
    if (!checkout.open(nlohmann::ordered_json{
            {"amount", 4900}, {"name", "Quenlo"}, {"description", "Payment for Course"}})
        && checkout.dialog()) {
        settle(300);
        failures += !save(*checkout.dialog(), out, u"checkout-test"_s);
        // Rejecting emits a cancellation, which nothing here listens to.
        checkout.dialog()->reject();
    }
    return failures;
}

} // namespace

// Returns 0 when every image was written and 1 otherwise.
static int renderScreens(int argc, char **argv)
{
    // The browser engine of the document pages reads its switches once, before
    // the application exists: no sandbox as root (it refuses to start), no GPU offscreen.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // A switch the caller has already set is kept as it is.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(u"Quenlo"_s);
    QCoreApplication::setApplicationName(u"QuenloScreens"_s);
    QCommandLineParser parser;
    parser.addPositionalArgument(u"outdir"_s, u"Folder for the PNG files"_s);
    parser.addOption({u"phone"_s, u"Sign in with this number first"_s, u"phone"_s});
    parser.addOption({u"password"_s, u"Password for --phone"_s, u"password"_s});
    parser.addOption({u"width"_s, u"Window width"_s, u"width"_s, u"1280"_s});
    parser.addOption({u"height"_s, u"Window height"_s, u"height"_s, u"720"_s});
    parser.addOption({u"wait"_s, u"Milliseconds each screen may load"_s, u"ms"_s, u"1500"_s});
    parser.addHelpOption();
    parser.process(app);
    // Anything other than exactly one output folder prints the help and exits with code 2.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QString out = parser.positionalArguments().constFirst();
    QDir().mkpath(out);
    // Text that is not a number gives 0, and then every settle returns at once.
    const int wait = parser.value(u"wait"_s).toInt();

    // A failure to load is reported, and the run goes on without current settings.
    if (const auto settings = InstallationSettings::load(InstallationSettings::defaultPath(QString())))
        InstallationSettings::setCurrent(settings.value());
    else
        std::fprintf(stderr, "qn-screens: settings not loaded: %s\n", qPrintable(settings.error()));
    // The preferences live in a temporary folder for this run only, so the application's own
    // stored preferences are neither read nor changed.
    QTemporaryDir prefs;
    SharedPreferencesServices::initPrefs(prefs.filePath(u"preferences.ini"_s));
    AppConst::setPackageInfo(QStringLiteral(QUENLO_PRODUCT_VERSION));
    AppTheme::main(app);
    DesktopWebViewModule::setPath(QStringLiteral(QUENLO_WEB_VIEW_MODULE));
    // Web views are made through the module, so the engine loads only when a screen first asks for
    // one.
    PlatformRegistry::setWebViewFactory([](QWidget *parent) { return DesktopWebViewModule::create(parent); });
    preparePhonePlans();

    QWidget window;
    window.setWindowTitle(u"qn"_s);
    window.resize(parser.value(u"width"_s).toInt(), parser.value(u"height"_s).toInt());
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *root = new MainApp(&window);
    column->addWidget(root);
    window.show();
    // This first wait lets MainApp show and load its opening screen before anything is pushed.
    settle(wait);

    if (parser.isSet(u"phone"_s)) {
        if (AuthController *auth = AppProviders::authController()) {
            // The returned task is held in signIn while the event loop runs for twice the wait.
            auto signIn = auth->signIn(parser.value(u"phone"_s), parser.value(u"password"_s));
            settle(wait * 2);
        }
    }

    int failures = 0;
    std::optional<Route> otherSemester;
    // The samples are gathered in this order; addMockSamples runs inside catalogueSamples.
    QHash<QString, Route> samples = catalogueSamples(&otherSemester);
    prepareLibrarySamples(&samples);
    addStudySamples(samples);
    for (const ScreenFactory::Entry &entry : ScreenFactory::entries()) {
        // When no sample was built under the entry's name, value() falls back to the entry's own
        // registered sample.
        root->router()->pushReplacementAll(ScreenFactory::create(samples.value(entry.name, entry.sample)));
        settle(wait);
        if (!save(window, out, entry.name))
            ++failures;
    }
    // This image exists only when catalogueSamples found a second semester.
    if (otherSemester) {
        root->router()->pushReplacementAll(ScreenFactory::create(*otherSemester));
        settle(wait);
        failures += !save(window, out, u"subjects-not-held"_s);
    }

    failures += renderContentForms(root->router(), window, out, wait);

    failures += renderAuthoringSamples(window, root->router(), out, wait);
    // The shared notices over the last screen.
    root->router()->pushReplacementAll(ScreenFactory::create(Route::signIn()));
    settle(wait / 2);
    auto *update = new ConfigWarningDialog(&window, true, u"Update is available to install"_s,
                                           u"Update Available"_s, u"Update Now"_s);
    update->open();
    settle(300);
    failures += !save(window, out, u"notice-update-available"_s);
    // done(0) closes each notice before the next one, so they never stack in one image.
    update->done(0);
    auto *forced = new ConfigWarningDialog(&window, false,
                                           u"App is in maintenance mode. Please try again after some time."_s,
                                           u"Maintenance Mode"_s);
    forced->open();
    settle(300);
    failures += !save(window, out, u"notice-maintenance"_s);
    forced->done(0);
    settle(100);
    // The toast is grabbed while it shows, 200 ms after it appears.
    Toast::show(&window, u"You don't have access to this content !"_s);
    settle(200);
    failures += !save(window, out, u"toast"_s);
    // The overlay is switched off again after its image, so it does not cover the later screens.
    BusyOverlay::setBusy(&window, true);
    settle(300);
    failures += !save(window, out, u"busy"_s);
    BusyOverlay::setBusy(&window, false);
    // The question every deletion asks, over the home screen.
    root->router()->pushReplacementAll(ScreenFactory::create(Route::home()));
    settle(wait);
    auto *confirm = new ConfirmDialogView(&window,
                                          ConfirmDialog{u"Confirm Delete ?"_s,
                                                        u"Are you sure you want to delete this item?"_s,
                                                        u"Delete"_s, u"Cancel"_s});
    confirm->open();
    settle(300);
    failures += !save(window, out, u"notice-confirm-delete"_s);
    confirm->done(0);
    // The settings notices come last because they replace the current screen with the settings
    // tab.
    failures += saveSettingsNotices(window, *root, out, wait);
    return failures == 0 ? 0 : 1;
}

int main(int argc, char **argv)
{
    // A sample that cannot be read from the service must not end the run
    // without a word: say what went wrong instead of terminating.
    try {
        // Exceptions thrown anywhere in the run, including rethrows from waitFor, end up in the
        // handler below.
        return renderScreens(argc, argv);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "qn-screens: %s\n", e.what());
        return 1;
    }
}
