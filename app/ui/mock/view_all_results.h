#pragma once

// Every user's attempt at one test, three a page, for administrators: one
// row per attempt, numbered over the whole list, each opening the review of
// that attempt over the questions handed to this screen.

#include "core/models/mock_test.h"
#include "core/models/quiz_question.h"

#include <QList>
#include <QWidget>

class PagedList;
class TopBar;

class ViewAllResults : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 3;

    ViewAllResults(const MockTest &test, const QList<QuizQuestion> &questions, QWidget *parent = nullptr);

    TopBar *topBar() const { return m_topBar; }
    PagedList *list() const { return m_list; }

private:
    TopBar *m_topBar;
    PagedList *m_list;
};
