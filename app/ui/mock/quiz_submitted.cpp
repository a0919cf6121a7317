/*
 * Builds the submitted-test card once; refresh then rewrites only the score label. The score
 * prefers the attempt's stored result and falls back to the provider's score of the chosen
 * answers, and its denominator is the number of loaded questions. "View Results" pushes the
 * submission review built from the provider's questions and its current form of this test.
 */
#include "ui/mock/quiz_submitted.h"

#include "core/mock_test/mock_provider.h"
#include "ui/mock/mock_routes.h"
#include "ui/mock/quiz_layout.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/my_text.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QuizSubmitted::QuizSubmitted(const MockTest &test, QWidget *parent)
    : QWidget(parent)
    , m_test(test)
    , m_score(MyText::title(QString(), {.size = 22, .color = AppTheme::brand(), .align = Qt::AlignCenter}))
    , m_viewResults(new QPushButton(u"View Results"_s))
{
    setObjectName(u"QuizSubmitted"_s);
    QVBoxLayout *column = QuizLayout::card(this);
    auto *check = new QLabel;
    check->setObjectName(u"checkMark"_s);
    check->setPixmap(QIcon(u":/quenlo/mock/check_circle.svg"_s).pixmap(96, 96));
    check->setAlignment(Qt::AlignCenter);
    column->addWidget(check);
    column->addSpacing(8);
    column->addWidget(MyText::title(u"Test Already Submitted !"_s, {.size = 22, .align = Qt::AlignCenter}));
    column->addWidget(
        MyText::captions(u"you already submitted this test"_s,
                         {.size = 14, .color = QColor(0x6B, 0x72, 0x80), .align = Qt::AlignCenter}));
    column->addSpacing(12);
    m_score->setObjectName(u"score"_s);
    column->addWidget(m_score);
    column->addSpacing(16);
    m_viewResults->setObjectName(u"viewResults"_s);
    m_viewResults->setProperty("variant", u"filled"_s);
    m_viewResults->setCursor(Qt::PointingHandCursor);
    m_viewResults->setMinimumWidth(0);
    column->addWidget(m_viewResults);
    // The provider is read at click time rather than kept; without one, the click does nothing.
    connect(m_viewResults, &QPushButton::clicked, this, [this] {
        if (const MockProvider *provider = MockProvider::of())
            WRouterPP::push(this,
                            MockRoutes::viewSubmission(provider->questions(), provider->currentTest(m_test)));
    });
}

QString QuizSubmitted::scoreText(const MockProvider &provider)
{
    const auto &attempt = provider.attempt();
    // An empty stored result counts as absent: an attempt whose result is "" falls back to
    // score().toText().
    if (attempt && !attempt->result().isEmpty())
        return attempt->result();
    return provider.score().toText();
}

void QuizSubmitted::refresh(const MockProvider &provider)
{
    // A result of "3" with five loaded questions reads "Score: 3 / 5".
    m_score->setText(u"Score: "_s + scoreText(provider) + u" / "_s
                     + QString::number(provider.questions().size()));
}
