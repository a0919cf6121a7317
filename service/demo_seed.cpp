/*
 * Builds the demo data set: an ordered list of endpoint and record pairs, plus lines for the
 * operator, with pictures, PDFs and a video written through DemoMediaWriter. makeDemoSeed prepares
 * the media folder and a graphical session, decides whether media can be drawn, and runs
 * SeedBuilder, whose build() adds each group of records in a fixed order. The order matters: the
 * catalogue stores the Semester 3 and Semester 1 ids that the live classes and the student's
 * purchase refer to, and question ids keep counting across both mock tests. Ids come from
 * stableId, so each record gets the same id on every run.
 */
#include "demo_seed.h"

#include "demo_content.h"
#include "demo_gui_session.h"
#include "demo_media_writer.h"
#include "demo_pictures.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <system_error>

using namespace Qt::StringLiterals;

namespace {

using Json = nlohmann::ordered_json;

// The first group of every demo id ends with the record kind and the last
// group counts within it, so ids stay the same from one seeding to the next.
enum class Kind : unsigned {
    // Config is 1 and the others count up from it, so Course is 3 and Notification 15. Adding a
    // kind at the end leaves every existing id unchanged.
    Config = 1,
    User,
    Course,
    Department,
    Semester,
    Subject,
    Chapter,
    Note,
    LiveClass,
    Banner,
    MockTest,
    Question,
    Subscription,
    Transaction,
    Notification,
};

// The kind fills four hex digits and n fills twelve. Kind::Course with n = 2 gives
// "5eed0003-0000-4000-8000-000000000002", which is 36 characters plus the terminator, well within
// the buffer.
std::string stableId(Kind kind, unsigned n)
{
    char text[40];
    std::snprintf(text, sizeof text, "5eed%04x-0000-4000-8000-%012x", static_cast<unsigned>(kind), n);
    return text;
}

// The configuration record names the current release's build number, so the
// app's update check stays quiet for this very build.
std::string currentBuildNumber()
{
    // Takes the text after the first '+' of QUENLO_PRODUCT_VERSION. Without a '+' it returns an
    // empty string, and both version fields in the configuration are then empty.
    const std::string version = QUENLO_PRODUCT_VERSION;
    const auto plus = version.find('+');
    return plus == std::string::npos ? std::string() : version.substr(plus + 1);
}

std::string text(const QString &s)
{
    return s.toStdString();
}

std::string localIso(const QDateTime &t)
{
    // Local time with milliseconds and no zone, joined with 'T'. testWindowTime uses the same
    // fields with a space.
    return text(t.toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz"_s));
}

// The form in which the test authoring screen writes a test window.
std::string testWindowTime(const QDateTime &t)
{
    return text(t.toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s));
}

constexpr qint64 dayMs = 24LL * 60 * 60 * 1000;

// Test windows and live classes start on whole minutes, as the pickers set them.
QDateTime minuteFloor(const QDateTime &t)
{
    // QTime(hour, minute) zeroes seconds and milliseconds, so 10:37:42.500 becomes 10:37:00.000 on
    // the same date.
    QDateTime floored = t;
    floored.setTime(QTime(t.time().hour(), t.time().minute()));
    return floored;
}

// Holds references to the media writer and the credentials, so both must outlive it. m_now is read
// once, so every time in the seed is measured from the same instant.
class SeedBuilder
{
public:
    SeedBuilder(DemoMediaWriter &media, const DemoCredentials &credentials)
        : m_media(media)
        , m_credentials(credentials)
        , m_now(QDateTime::currentDateTime())
    {}

    DemoSeed build()
    {
        addConfig();
        addUsers();
        addCatalogue();
        addLiveClasses();
        addBanners();
        addMockTests();
        addStudentPurchase();
        addAnnouncement();
        return std::move(m_seed);
    }

private:
    // Records keep their call order, so each parent record comes before the children that name it.
    void add(const char *endpoint, Json record) { m_seed.records.emplace_back(endpoint, std::move(record)); }

    void addConfig()
    {
        const std::string build = currentBuildNumber();
        add("config",
            Json{{"id", demo_ids::config},
                 {"upi", "quenlo.demo@upi"},
                 {"upiName", "Quenlo Demo"},
                 {"androidVersion", build},
                 {"iosVersion", build},
                 {"forceMessage", "A new version of Quenlo is available with fresh study tools."},
                 {"isForceUpdate", false},
                 {"isMentanance", false},
                 {"mentananceMessage", "Quenlo is being upgraded. Please try again in a few minutes."},
                 {"categories", Json::array({"B.Tech", "Diploma"}).dump()},
                 {"departments", Json::array({"Computer Science", "Mechanical", "Civil"}).dump()}});
        m_seed.lines.push_back("Demo configuration record id: " + std::string(demo_ids::config));
    }

    void addUsers()
    {
        // Both accounts share one creation time, 30 days before now, used for created_at and
        // updated_at.
        const std::string created = localIso(m_now.addDays(-30));
        auto user = [&](std::string_view id, const char *name, std::string_view phone, const char *email,
                        const std::string &password, bool isAdmin) {
            return Json{{"id", id},
                        {"name", name},
                        {"phone", phone},
                        {"type", "user"},
                        {"class", "B.Tech"},
                        {"university", "State Technical University"},
                        {"collage", "Government Engineering College"},
                        {"city", "Computer Science"},
                        {"email", email},
                        {"password", password},
                        {"is_admin", isAdmin},
                        {"token", ""},
                        {"is_deleted", false},
                        {"created_at", created},
                        {"updated_at", created},
                        // Unbound: the first sign-in links the account to that installation.
                        {"device_id", nullptr}};
        };
        add("users",
            user(demo_ids::admin, "Priya Nair", demo_ids::adminPhone, "priya.nair@quenlo.example",
                 m_credentials.adminPassword, true));
        add("users",
            user(demo_ids::student, "Aarav Sharma", demo_ids::studentPhone, "aarav.sharma@student.example",
                 m_credentials.studentPassword, false));
        m_seed.lines.push_back(accountLine("administrator", demo_ids::adminPhone, m_credentials.adminPassword,
                                           m_credentials.adminFromEnvironment, "QN_DEMO_ADMIN_PASSWORD"));
        m_seed.lines.push_back(accountLine("student", demo_ids::studentPhone, m_credentials.studentPassword,
                                           m_credentials.studentFromEnvironment, "QN_DEMO_STUDENT_PASSWORD"));
    }

    static std::string accountLine(const char *role, std::string_view phone, const std::string &password,
                                   bool fromEnvironment, const char *variable)
    {
        // A password taken from the environment is never printed. The line names its variable
        // instead, for example "Demo student: phone …, password as set in
        // QN_DEMO_STUDENT_PASSWORD".
        const std::string shown = fromEnvironment ? std::string("as set in ") + variable : password;
        return std::string("Demo ") + role + ": phone " + std::string(phone) + ", password " + shown;
    }

    // A level of the catalogue: id, name and cover picture, then the level's own fields in the order given.
    std::string addLevel(Kind kind, const char *endpoint, unsigned n, const char *name,
                         const DemoCover &cover, const Json &fields)
    {
        std::string id = stableId(kind, n);
        // Catalogue cards lay their own name and description over the picture, so
        // the picture carries only its art, in the cards' 4:3 shape.
        DemoCover art = cover;
        art.kicker.clear();
        art.title.clear();
        art.subtitle.clear();
        // update() appends the level's fields after id, name and image in their given order. A
        // field with one of those three names would overwrite it.
        Json record{{"id", id}, {"name", name}, {"image", m_media.cover(id, art, {800, 600})}};
        record.update(fields);
        add(endpoint, std::move(record));
        return id;
    }

    std::string addCourse(unsigned n, const char *name, const char *description, const DemoCover &cover)
    {
        return addLevel(Kind::Course, "courses", n, name, cover, {{"description", description}});
    }

    std::string addDepartment(unsigned n, const std::string &courseId, const char *name,
                              const char *description, const DemoCover &cover)
    {
        return addLevel(Kind::Department, "departments", n, name, cover,
                        {{"course_id", courseId}, {"description", description}});
    }

    std::string addSemester(unsigned n, const std::string &departmentId, const char *name,
                            const char *description, int price, int months, const DemoCover &cover)
    {
        return addLevel(Kind::Semester, "semesters", n, name, cover,
                        {{"department_id", departmentId},
                         {"description", description},
                         {"price", price},
                         {"subscription_month", months}});
    }

    std::string addSubject(unsigned n, const std::string &semesterId, const char *name,
                           const char *description, const DemoCover &cover)
    {
        return addLevel(Kind::Subject, "subjects", n, name, cover,
                        {{"semester_id", semesterId}, {"description", description}});
    }

    struct Place
    {
        std::string semesterId;
        std::string subjectId;
    };

    std::string addChapter(unsigned n, const Place &at, const char *name, const char *description,
                           bool isFree, const std::string &videoLink)
    {
        // Chapters get an empty image; only notes, levels, live classes, banners, questions and
        // the announcement get media.
        std::string id = stableId(Kind::Chapter, n);
        add("chapters",
            Json{{"id", id},
                 {"name", name},
                 {"image", ""},
                 {"subject_id", at.subjectId},
                 {"semester_id", at.semesterId},
                 {"video_link", videoLink},
                 {"is_free", isFree},
                 {"description", description}});
        return id;
    }

    void addNote(unsigned n, const Place &at, const std::string &chapterId, const DemoDocument &document,
                 const char *shownTitle, bool share, bool questionPaper)
    {
        const std::string id = stableId(Kind::Note, n);
        add("notes",
            Json{{"id", id},
                 {"pdf_link", m_media.pdf(id, document)},
                 {"chapter_id", chapterId},
                 {"subject_id", at.subjectId},
                 {"semester_id", at.semesterId},
                 {"description", shownTitle},
                 {"share", share},
                 {"is_mcq", questionPaper}});
    }

    // The words are appended as given, with no escaping; callers already join them with '+'.
    static std::string lectureSearch(const char *words)
    {
        return std::string("https://www.youtube.com/results?search_query=") + words;
    }

    void addCatalogue()
    {
        const std::string btech =
            addCourse(1, "B.Tech", "Bachelor of Technology: the four-year undergraduate engineering degree.",
                      {QColor(0x15, 0x65, 0xc0), QColor(0x28, 0x35, 0x93), u"4-YEAR DEGREE"_s, u"B.Tech"_s,
                       u"Bachelor of Technology"_s, DemoMotif::Circuit});
        const std::string diploma =
            addCourse(2, "Diploma", "Three-year polytechnic diploma in engineering, after class 10.",
                      {QColor(0x00, 0x89, 0x7b), QColor(0x00, 0x4d, 0x40), u"3-YEAR PROGRAMME"_s,
                       u"Diploma"_s, u"Polytechnic Diploma in Engineering"_s, DemoMotif::Truss});

        const std::string cse = addDepartment(
            1, btech, "Computer Science & Engineering", "Programming, data structures, systems and networks.",
            {QColor(0x5e, 0x35, 0xb1), QColor(0x1a, 0x23, 0x7e), u"B.TECH"_s, u"Computer Science"_s,
             u"& Engineering"_s, DemoMotif::Graph});
        const std::string mech = addDepartment(
            2, btech, "Mechanical Engineering", "Mechanics, thermodynamics, machines and manufacturing.",
            {QColor(0xef, 0x6c, 0x00), QColor(0xbf, 0x36, 0x0c), u"B.TECH"_s, u"Mechanical"_s,
             u"Engineering"_s, DemoMotif::Gear});
        const std::string civil = addDepartment(
            3, diploma, "Civil Engineering", "Surveying, building materials and construction practice.",
            {QColor(0x2e, 0x7d, 0x32), QColor(0x1b, 0x5e, 0x20), u"DIPLOMA"_s, u"Civil"_s, u"Engineering"_s,
             DemoMotif::Truss});

        // The Semester 3 and Semester 1 ids are kept as members because the live classes and the
        // student's purchase refer to them later in build().
        m_cse3 = addSemester(1, cse, "Semester 3",
                             "Second year, odd semester: data structures and digital logic.", 499, 6,
                             {QColor(0x39, 0x49, 0xab), QColor(0x1a, 0x23, 0x7e), u"COMPUTER SCIENCE"_s,
                              u"Semester 3"_s, u"Data structures · Digital logic"_s, DemoMotif::Graph});
        const std::string cse4 =
            addSemester(2, cse, "Semester 4", "Second year, even semester: operating systems.", 499, 6,
                        {QColor(0x00, 0x83, 0x8f), QColor(0x00, 0x60, 0x64), u"COMPUTER SCIENCE"_s,
                         u"Semester 4"_s, u"Operating systems"_s, DemoMotif::Circuit});
        m_mech1 =
            addSemester(3, mech, "Semester 1", "First year: engineering mechanics and graphics.", 299, 3,
                        {QColor(0xf4, 0x51, 0x1e), QColor(0xbf, 0x36, 0x0c), u"MECHANICAL"_s, u"Semester 1"_s,
                         u"Engineering mechanics"_s, DemoMotif::Gear});
        const std::string civil2 =
            addSemester(4, civil, "Semester 2", "First year, even semester: surveying.", 199, 3,
                        {QColor(0x43, 0xa0, 0x47), QColor(0x1b, 0x5e, 0x20), u"CIVIL"_s, u"Semester 2"_s,
                         u"Surveying"_s, DemoMotif::Truss});

        // A Place pairs a subject with its semester, so chapters and notes carry both parent ids.
        const Place ds{
            m_cse3,
            addSubject(1, m_cse3, "Data Structures",
                       "Arrays, linked lists, stacks, queues, trees and their algorithms.",
                       {QColor(0x1e, 0x88, 0xe5), QColor(0x0d, 0x47, 0xa1), u"SEMESTER 3"_s,
                        u"Data Structures"_s, u"Organising data for fast algorithms"_s, DemoMotif::Graph})};
        const Place dld{
            m_cse3,
            addSubject(2, m_cse3, "Digital Logic Design",
                       "Number systems, Boolean algebra, gates and sequential circuits.",
                       {QColor(0x8e, 0x24, 0xaa), QColor(0x4a, 0x14, 0x8c), u"SEMESTER 3"_s,
                        u"Digital Logic"_s, u"From Boolean algebra to flip-flops"_s, DemoMotif::Wave})};
        const Place os{
            cse4,
            addSubject(3, cse4, "Operating Systems",
                       "Processes, scheduling, memory management and file systems.",
                       {QColor(0x00, 0x97, 0xa7), QColor(0x00, 0x60, 0x64), u"SEMESTER 4"_s,
                        u"Operating Systems"_s, u"How the kernel shares a computer"_s, DemoMotif::Circuit})};
        const Place mechanics{m_mech1,
                              addSubject(4, m_mech1, "Engineering Mechanics",
                                         "Forces, equilibrium, friction and the motion of rigid bodies.",
                                         {QColor(0xff, 0x70, 0x43), QColor(0xd8, 0x43, 0x15), u"SEMESTER 1"_s,
                                          u"Engineering Mechanics"_s,
                                          u"Statics and dynamics of rigid bodies"_s, DemoMotif::Gear})};
        const Place surveying{civil2,
                              addSubject(5, civil2, "Surveying",
                                         "Chain, compass and levelling surveys in the field.",
                                         {QColor(0x66, 0xbb, 0x6a), QColor(0x2e, 0x7d, 0x32), u"SEMESTER 2"_s,
                                          u"Surveying"_s, u"Measuring the land"_s, DemoMotif::Truss})};

        // The first chapter is free and carries the generated recorded class;
        // without a video it still plays something, from an external link.
        std::string video = m_media.video(stableId(Kind::Chapter, 1), u"Arrays and Linked Lists"_s,
                                          u"Data Structures · Semester 3"_s);
        // The video is named with the id that chapter 1 receives just below, so it belongs to that
        // record. The address is empty when media is disabled or the file could not be made, and
        // the chapter then gets the search link.
        if (video.empty())
            video = lectureSearch("arrays+and+linked+lists+lecture");
        const std::string arrays = addChapter(
            1, ds, "1. Arrays and Linked Lists",
            "Contiguous storage against linked nodes: costs of access, insertion and deletion.", true, video);
        const std::string stacks =
            addChapter(2, ds, "2. Stacks and Queues",
                       "LIFO and FIFO structures, circular queues, and bracket matching with a stack.", false,
                       lectureSearch("stacks+and+queues+data+structures+lecture"));
        addChapter(3, ds, "3. Trees and Traversals",
                   "Binary trees, search trees and the three depth-first orders.", false,
                   lectureSearch("binary+tree+traversal+lecture"));
        addChapter(4, dld, "1. Number Systems and Codes", "Binary, octal and hexadecimal; BCD and Gray code.",
                   false, lectureSearch("number+systems+digital+electronics+lecture"));
        addChapter(5, os, "1. Processes and Threads", "The process model, context switches and threads.",
                   false, lectureSearch("process+and+threads+operating+system+lecture"));
        addChapter(6, os, "2. CPU Scheduling", "FCFS, SJF, priority and round-robin scheduling.", true,
                   lectureSearch("cpu+scheduling+algorithms+lecture"));
        const std::string fbd = addChapter(7, mechanics, "1. Free Body Diagrams",
                                           "Isolating a body and the conditions of equilibrium.", true,
                                           lectureSearch("free+body+diagram+engineering+mechanics"));
        addChapter(8, mechanics, "2. Friction", "Laws of dry friction, angle of repose, wedges and ladders.",
                   false, lectureSearch("friction+engineering+mechanics+lecture"));
        addChapter(9, surveying, "1. Chain Surveying", "Ranging, offsets and plotting a chain survey.", true,
                   lectureSearch("chain+surveying+lecture"));

        addNote(1, ds, arrays, arraysAndLinkedListsNotes(), "Arrays and Linked Lists — Lecture Notes", true,
                false);
        addNote(2, ds, stacks, stacksAndQueuesNotes(), "Stacks and Queues — Lecture Notes", false, false);
        addNote(3, mechanics, fbd, freeBodyDiagramNotes(), "Free Body Diagrams — Lecture Notes", true, false);
        // Question papers belong to the subject, as the chapters page adds them.
        addNote(4, ds, "", dataStructuresQuestionPaper(), "Data Structures — End Semester Model Paper", true,
                true);
        // Question papers pass an empty chapter id and are marked as question papers.
        addNote(5, mechanics, "", mechanicsQuestionPaper(),
                "Engineering Mechanics — Mid Semester Model Paper", false, true);
    }

    // Live class pictures carry no words: their tiles write the class's own
    // name and time over them.
    void addLiveClasses()
    {
        // A live class stores its time as milliseconds since the epoch, unlike the text form used
        // for test windows.
        auto live = [&](unsigned n, const std::string &semesterId, const char *name, const char *description,
                        const char *link, const QDateTime &time, bool isFree, const DemoCover &cover) {
            const std::string id = stableId(Kind::LiveClass, n);
            add("live_class",
                Json{{"id", id},
                     {"name", name},
                     {"image", m_media.cover(id, cover, {800, 450})},
                     {"link", link},
                     {"time", time.toMSecsSinceEpoch()},
                     {"isFree", isFree},
                     {"semester_id", semesterId},
                     {"description", description}});
        };
        // With now at 10:37:42, the first class starts at 11:22:00 and the second at 13:37:00: 45
        // minutes and 3 hours ahead, floored to the minute.
        live(1, m_cse3, "Doubt Clearing: Linked Lists",
             "Bring your questions on pointers, insertion and deletion. We will solve last year's paper "
             "together.",
             "https://meet.google.com/qnl-dsll-ive", minuteFloor(m_now.addSecs(45 * 60)), false,
             {QColor(0x26, 0x32, 0x38), QColor(0x15, 0x65, 0xc0), {}, {}, {}, DemoMotif::Play});
        live(2, m_mech1, "Orientation: How to Study Mechanics",
             "An open session for first-years on drawing free body diagrams and planning the semester.",
             "https://meet.google.com/qnl-mech-ori", minuteFloor(m_now.addSecs(3 * 60 * 60)), true,
             {QColor(0x3e, 0x27, 0x23), QColor(0xd8, 0x43, 0x15), {}, {}, {}, DemoMotif::Clock});
    }

    void addBanners()
    {
        // Unlike live classes, banners keep all their texts drawn into the 1280 × 720 picture. The
        // three covers get Banner ids 1 to 3.
        const std::array<DemoCover, 3> covers{{
            {QColor(0x0d, 0x47, 0xa1), QColor(0x00, 0xac, 0xc1), u"NEW THIS WEEK"_s,
             u"Semester 3 notes are live"_s, u"Data structures lecture notes and model papers"_s,
             DemoMotif::Book},
            {QColor(0x4a, 0x14, 0x8c), QColor(0xd8, 0x1b, 0x60), u"MOCK TESTS"_s, u"Test yourself today"_s,
             u"Free quick check · Mechanics full mock"_s, DemoMotif::Clock},
            {QColor(0xbf, 0x36, 0x0c), QColor(0xff, 0xa0, 0x00), u"LIVE"_s, u"Join a live class"_s,
             u"Doubt clearing with your teachers, every week"_s, DemoMotif::Play},
        }};
        unsigned n = 1;
        for (const DemoCover &cover : covers) {
            const std::string id = stableId(Kind::Banner, n++);
            add("banners", Json{{"id", id}, {"image", m_media.cover(id, cover, {1280, 720})}});
        }
    }

    // correct holds zero-based positions into options; more than one position makes a
    // multiple-answer question.
    struct Question
    {
        const char *question;
        std::vector<const char *> options; // no option may contain a comma: the wire form joins them with ","
        std::vector<int> correct;
        // When set, the writer calls this with 640 × 400 and names the file after the question's
        // id.
        QImage (*figure)(QSize) = nullptr;
    };

    void addMockTest(unsigned n, const char *name, const char *description, const QDateTime &start,
                     const QDateTime &end, bool isFree, int price, double negativeMarks,
                     const std::vector<Question> &questions)
    {
        const std::string testId = stableId(Kind::MockTest, n);
        add("mock_tests",
            Json{{"id", testId},
                 {"name", name},
                 {"description", description},
                 {"start_time", testWindowTime(start)},
                 {"end_time", testWindowTime(end)},
                 {"is_free", isFree},
                 {"price", price},
                 {"negative_marks", negativeMarks}});
        for (const Question &q : questions) {
            // The counter carries on across calls, so the first test's questions get ids 1 to 5
            // and the second test's get 6 to 10.
            const std::string id = stableId(Kind::Question, ++m_questionCount);
            std::string options, correct;
            // Options and answers become comma-joined text: answers {0, 2} become "0,2".
            for (const char *option : q.options)
                options += (options.empty() ? "" : ",") + std::string(option);
            for (int position : q.correct)
                correct += (correct.empty() ? "" : ",") + std::to_string(position);
            add("quiz_questions",
                Json{{"id", id},
                     {"test_id", testId},
                     {"question", q.question},
                     {"options", options},
                     {"correct_index", correct},
                     {"image_url",
                      q.figure == nullptr ? std::string() : m_media.drawing(id, q.figure, {640, 400})}});
        }
    }

    void addMockTests()
    {
        // Both windows are open from ten minutes ago; the quiz countdown grants
        // the whole window, so they are kept to a few hours.
        const QDateTime start = minuteFloor(m_now).addSecs(-10 * 60);
        // The free check runs for two hours from start, with price 0 and no negative marking. Its
        // tree question expects position 1, the in-order sequence D B E A F C G.
        addMockTest(1, "Data Structures — Quick Check",
                    "Five questions on arrays, linked lists, stacks and trees. Free for everyone.", start,
                    start.addSecs(2 * 60 * 60), true, 0, 0,
                    {{"Which data structure reads its i-th element in constant time?",
                      {"Singly linked list", "Array", "Binary search tree", "Queue"},
                      {1},
                      {}},
                     {"What is the worst-case time to insert a node at the head of a singly linked list?",
                      {"O(n)", "O(log n)", "O(1)", "O(n log n)"},
                      {2},
                      {}},
                     {"Which of these are linear data structures? Select all that apply.",
                      {"Stack", "Binary tree", "Queue", "Graph"},
                      {0, 2},
                      {}},
                     {"What is the in-order traversal of the tree shown?",
                      {"A B D E C F G", "D B E A F C G", "D E B F G C A", "A B C D E F G"},
                      {1},
                      renderBinaryTreeFigure},
                     {"In which order does a stack remove its elements?",
                      {"Last in first out", "First in first out", "By priority", "In sorted order"},
                      {0},
                      {}}});
        // The paid mock costs 49, deducts 0.25 per wrong answer, and runs for three hours. Its
        // incline answer is position 2: 10 × 9.81 × sin 30° = 49.05 N.
        addMockTest(
            2, "Engineering Mechanics — Full Mock",
            "Five exam-style questions on forces, equilibrium and friction. 0.25 marks are deducted for "
            "each wrong answer.",
            start, start.addSecs(3 * 60 * 60), false, 49, 0.25,
            {{"A body is in equilibrium when the resultant of all forces acting on it is",
              {"equal to its weight", "zero", "along the normal", "at its maximum"},
              {1},
              {}},
             {"The 10 kg block shown rests on a smooth 30° incline. What is the component of its weight "
              "along the incline? (g = 9.81 m/s²)",
              {"84.96 N", "98.1 N", "49.05 N", "0 N"},
              {2},
              renderInclineFigure},
             {"The coefficient of static friction is the ratio of",
              {"limiting friction to normal reaction", "normal reaction to limiting friction",
               "weight to normal reaction", "applied force to weight"},
              {0},
              {}},
             {"Which of these are vector quantities? Select all that apply.",
              {"Mass", "Force", "Time", "Moment of a force"},
              {1, 3},
              {}},
             {"Lami's theorem applies to",
              {"any number of parallel forces", "two equal and opposite forces",
               "three concurrent coplanar forces in equilibrium", "non-coplanar forces"},
              {2},
              {}}});
    }

    // The student already holds Semester 3 of Computer Science, so its paid
    // chapters and notes open for them while other semesters stay locked.
    void addStudentPurchase()
    {
        // The purchase is dated 12 days ago and expires 6 × 30 = 180 days after it, so about 168
        // days remain. The 499 paid and the six months match Semester 3's price and subscription
        // length.
        const qint64 bought = m_now.toMSecsSinceEpoch() - 12 * dayMs;
        const std::string paymentId = stableId(Kind::Subscription, 1);
        add("subscriptions",
            Json{{"id", paymentId},
                 {"userId", demo_ids::student},
                 {"time", bought},
                 {"semester_id", m_cse3},
                 {"expiryTime", bought + 6 * 30 * dayMs}});
        // ref is the subscription's id, which ties the payment to that subscription.
        add("transactions",
            Json{{"id", stableId(Kind::Transaction, 1)},
                 {"amount", 499.0},
                 {"student_id", demo_ids::student},
                 {"studentName", "Aarav Sharma"},
                 {"studentPhone", demo_ids::studentPhone},
                 {"semester_id", m_cse3},
                 {"ref", paymentId},
                 {"meta_data", "{}"},
                 {"status", "SUCCESS"},
                 {"description", "Subscription"},
                 {"time", bought}});
    }

    void addAnnouncement()
    {
        const std::string id = stableId(Kind::Notification, 1);
        add("notifications",
            Json{{"id", id},
                 {"title", "Welcome to Quenlo"},
                 {"body",
                  "Semester 3 notes for Data Structures are live, and the free Data Structures quick check "
                  "is open now. Good luck!"},
                 {"image",
                  m_media.cover(id,
                                {QColor(0x00, 0x69, 0x5c), QColor(0x1e, 0x88, 0xe5), u"ANNOUNCEMENT"_s,
                                 u"Welcome to Quenlo"_s, u"Notes, recorded classes and mock tests"_s,
                                 DemoMotif::Bell},
                                {800, 450})},
                 {"receiver", ""},
                 {"type", "other"},
                 {"data", "{}"},
                 {"created_at", localIso(m_now)}});
    }

    DemoMediaWriter &m_media;
    const DemoCredentials &m_credentials;
    QDateTime m_now;
    DemoSeed m_seed;
    std::string m_cse3;
    std::string m_mech1;
    unsigned m_questionCount = 0;
};

} // namespace

// A variable that is unset or empty leaves that password at its default and its flag false.
DemoCredentials DemoCredentials::fromEnvironment()
{
    DemoCredentials credentials;
    if (const char *admin = std::getenv("QN_DEMO_ADMIN_PASSWORD"); admin != nullptr && *admin != '\0') {
        credentials.adminPassword = admin;
        credentials.adminFromEnvironment = true;
    }
    if (const char *student = std::getenv("QN_DEMO_STUDENT_PASSWORD");
        student != nullptr && *student != '\0') {
        credentials.studentPassword = student;
        credentials.studentFromEnvironment = true;
    }
    return credentials;
}

DemoSeed makeDemoSeed(const std::filesystem::path &mediaDir, const std::string &publicUploadsUrl)
{
    return makeDemoSeed(mediaDir, publicUploadsUrl, DemoCredentials::fromEnvironment());
}

DemoSeed makeDemoSeed(const std::filesystem::path &mediaDir, const std::string &publicUploadsUrl,
                      const DemoCredentials &credentials)
{
    std::vector<std::string> mediaLines;
    std::error_code ec;
    // The error_code overload reports failure in ec instead of throwing; a folder that already
    // exists is not an error.
    std::filesystem::create_directories(mediaDir, ec);
    std::optional<DemoGuiSession> gui;
    bool drawMedia = false;
    if (ec) {
        mediaLines.push_back("Demo media folder " + mediaDir.string() + " could not be created ("
                             + ec.message() + "): the demo records carry no pictures, documents or video.");
    } else {
        // The session is created only when the folder exists. The optional keeps it alive until
        // the function returns, so it exists while build() draws every picture.
        gui.emplace();
        // When painting is impossible, drawMedia stays false and the writer returns an empty
        // address for every file.
        drawMedia = gui->canPaint();
        if (!drawMedia)
            mediaLines.push_back("Demo media skipped: this process runs a non-graphical Qt application, so "
                                 "pictures, documents and video cannot be drawn.");
    }
    // The writer keeps a reference to mediaLines, which lives until this function returns.
    DemoMediaWriter media(mediaDir, publicUploadsUrl, drawMedia, mediaLines);
    DemoSeed seed = SeedBuilder(media, credentials).build();
    // Media lines go after the builder's own lines, so the configuration and account lines are
    // listed first.
    seed.lines.insert(seed.lines.end(), mediaLines.begin(), mediaLines.end());
    return seed;
}
