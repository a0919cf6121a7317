/*
 * Base card for the views around a test's window. The constructor lays out the lines that depend
 * only on the test (length, start and end), computed once. The question count is left empty for
 * refresh to fill from the provider. Subclasses append their own widgets below these lines through
 * cardColumn().
 */
#include "ui/mock/quiz_window_view.h"

#include "core/mock_test/mock_provider.h"
#include "ui/mock/quiz_layout.h"
#include "ui/mock/quiz_text.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/my_text.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Centres, wraps and names the label, then returns the same pointer so it can be used inline.
QLabel *centred(QLabel *label, const QString &name)
{
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}
} // namespace

QuizWindowView::QuizWindowView(const MockTest &test, const QString &heading, QWidget *parent)
    : QWidget(parent)
    , m_test(test)
    , m_column(nullptr)
    , m_count(centred(MyText::subtitle(QString(), {.size = 16, .color = QColor(0x37, 0x41, 0x51)}),
                      u"questionCount"_s))
{
    // The card is created here rather than in the initialiser list because it is built on this
    // widget.
    m_column = QuizLayout::card(this);
    // With an empty heading, both the heading and its spacing are skipped.
    if (!heading.isEmpty()) {
        m_column->addWidget(
            centred(MyText::title(heading, {.size = 24, .color = QColor(0x11, 0x18, 0x27)}), u"heading"_s));
        m_column->addSpacing(4);
    }
    const MyText::SubtitleOptions line{.size = 16, .color = QColor(0x37, 0x41, 0x51)};
    m_column->addWidget(m_count);
    // The length is fixed when the view is built: 5400 seconds reads "Time 90 Minutes".
    m_column->addWidget(
        centred(MyText::subtitle(u"Time "_s + QString::number(QuizText::minutes(test)) + u" Minutes"_s, line),
                u"duration"_s));
    m_column->addSpacing(10);
    m_column->addWidget(centred(MyText::title(u"Exam Timings"_s, {.size = 18}), u"timingsTitle"_s));
    // Times that cannot be parsed appear as their raw text, through QuizText::dateTime.
    m_column->addWidget(centred(
        MyText::subtitle(u"Start Time - "_s + QuizText::dateTime(test.startTime()), line), u"startTime"_s));
    m_column->addWidget(
        centred(MyText::subtitle(u"End Time - "_s + QuizText::dateTime(test.endTime()), line), u"endTime"_s));
}

void QuizWindowView::refresh(const MockProvider &provider)
{
    // The count follows the provider's current question list on each refresh.
    m_count->setText(u"Total Questions "_s + QString::number(provider.questions().size()));
}
