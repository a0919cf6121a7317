/*
 * A QuizWindowView titled "Test Expired", under its own object name.
 */
#include "ui/mock/quiz_expired.h"

using namespace Qt::StringLiterals;

QuizExpired::QuizExpired(const MockTest &test, QWidget *parent)
    : QuizWindowView(test, u"Test Expired"_s, parent)
{
    setObjectName(u"QuizExpired"_s);
}
