/*
 * Builds the read-only review of one attempt. A legend comes first. Then each question gets its
 * numbered title, an optional picture that is loaded later, and one label per option, coloured by
 * correctness and made bold where the attempt chose it. The route registration rebuilds the screen
 * from the route's questions and its "attempt" record. Option labels are kept per question in
 * m_options so optionLabels() can reach them after construction. The column is capped at kMaxWidth
 * and sits in a scroll area under the top bar.
 */
#include "ui/mock/view_submittion.h"

#include "ui/home/route_records.h"
#include "ui/mock/mock_routes.h"
#include "ui/mock/quiz_layout.h"
#include "ui/navigation/screen_factory.h"
#include "ui/theme/my_text.h"
#include "ui/theme/top_bar.h"
#include "ui/widgets/image_loader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Runs during static initialisation, so the route is registered before any navigation; the
// constant exists only to hold the call.
const bool registered = ScreenFactory::registerRoute(
    MockRoutes::viewSubmissionName(),
    [](const Route &route) {
        // Both the questions and the attempt (under the key "attempt") are taken from the same
        // route.
        return new ViewSubmittion(MockRoutes::questionsOf(route), routeRecord<MyMockTest>(route, "attempt"));
    },
    u"Results"_s);

// The same width caps the review column and the pictures, so a picture never runs wider than the
// text beside it.
constexpr int kMaxWidth = 760;
constexpr int kImageHeight = 240;

// Returns a hidden label at once and fills it when the image arrives. If the label is deleted
// first, the QPointer is null and the callback does nothing; a null image leaves the label hidden,
// so a failed load takes no space.
QLabel *pictureOf(const QString &url)
{
    auto *picture = new QLabel;
    picture->setObjectName(u"questionImage"_s);
    picture->hide();
    QPointer<QLabel> guarded(picture);
    ImageLoader::shared().load(QUrl(url), picture, [guarded](const QImage &image) {
        if (!guarded || image.isNull())
            return;
        guarded->setPixmap(QPixmap::fromImage(QuizLayout::fitted(image, {kMaxWidth, kImageHeight})));
        guarded->show();
    });
    return picture;
}

// A one-pixel rule between questions, coloured by its stylesheet.
QWidget *divider()
{
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(u"background: #D9E0EA; border: none;"_s);
    return line;
}

} // namespace

QColor ViewSubmittion::correctColour()
{
    return QColor(0x1E, 0x8E, 0x3E);
}

QColor ViewSubmittion::wrongColour()
{
    return QColor(0xD3, 0x2F, 0x2F);
}

ViewSubmittion::ViewSubmittion(const QList<QuizQuestion> &questions, const MyMockTest &attempt,
                               QWidget *parent)
    : QWidget(parent)
    , m_topBar(new TopBar(QString()))
{
    setObjectName(u"ViewSubmittion"_s);
    setProperty("role", u"page"_s);
    setAttribute(Qt::WA_StyledBackground);

    auto *content = new QWidget;
    content->setObjectName(u"reviewContent"_s);
    content->setMaximumWidth(kMaxWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(10);
    auto *legend =
        MyText::captions(u"Green: correct option · Red: incorrect option · Bold: the option chosen"_s,
                         {.size = 12, .color = QColor(0x6B, 0x72, 0x80)});
    legend->setObjectName(u"legend"_s);
    column->addWidget(legend);
    column->addSpacing(6);

    // Answers are looked up by question position, so the questions must be in the same order as
    // when the attempt was taken.
    const MyMockTest::Answers &answers = attempt.answers();
    for (qsizetype n = 0; n < questions.size(); ++n) {
        const QuizQuestion &question = questions.at(n);
        auto *title =
            MyText::title(QString::number(n + 1) + u" ) "_s + question.question(),
                          {.size = 18, .width = QFont::DemiBold, .color = QColor(0x11, 0x18, 0x27)});
        title->setObjectName(u"questionTitle"_s);
        title->setWordWrap(true);
        column->addWidget(title);
        if (const QString url = question.imageUrl().value_or(QString()); !url.isEmpty())
            column->addWidget(pictureOf(url));
        // An unanswered question yields an empty list, so none of its options is bold. Example:
        // chosen {2} with correctIndex {1} gives "2 ) …" green and normal, "3 ) …" red and bold,
        // and every other option red and normal.
        const QList<int> chosen = answers.value(static_cast<int>(n));
        QList<QLabel *> labels;
        for (int m = 0; m < question.options().size(); ++m) {
            const bool correct = question.correctIndex().contains(m);
            const bool picked = chosen.contains(m);
            auto *option = MyText::subtitle(QString::number(m + 1) + u" ) "_s + question.options().at(m),
                                            {.size = 15,
                                             .weight = picked ? QFont::Bold : QFont::Normal,
                                             .color = correct ? correctColour() : wrongColour()});
            option->setObjectName(u"option"_s);
            option->setWordWrap(true);
            // The state is also stored as dynamic properties on the label, where style selectors
            // or code holding optionLabels() can read it without looking at colours.
            option->setProperty("chosen", picked);
            option->setProperty("correct", correct);
            column->addWidget(option);
            labels.append(option);
        }
        // One inner list per question, even an empty one, so optionLabels()[n] always belongs to
        // question n.
        m_options.append(labels);
        column->addSpacing(4);
        column->addWidget(divider());
        column->addSpacing(4);
    }
    // Keeps a short review packed at the top instead of spread over the height.
    column->addStretch(1);

    QScrollArea *scroll = QuizLayout::scrolling(content);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_topBar);
    // Stretch factor 1 gives the scroll area all the height left below the top bar.
    layout->addWidget(scroll, 1);
}
