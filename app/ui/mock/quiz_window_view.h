#pragma once

// The test's details around its window, centred on a white card: the number
// of questions, its length in minutes and its start and end. The views
// before the start and after the window closed are built on it.

#include "core/models/mock_test.h"

#include <QWidget>

class MockProvider;
class QLabel;
class QVBoxLayout;

class QuizWindowView : public QWidget
{
    Q_OBJECT
public:
    QLabel *questionCount() const { return m_count; }

    // Draws what the state holder has loaded.
    virtual void refresh(const MockProvider &provider);

protected:
    // heading: a line above the details ("Test Expired"), none when empty.
    QuizWindowView(const MockTest &test, const QString &heading, QWidget *parent = nullptr);

    const MockTest &test() const { return m_test; }
    // The card's column, for what a view adds below the details.
    QVBoxLayout *cardColumn() const { return m_column; }

private:
    MockTest m_test;
    QVBoxLayout *m_column;
    QLabel *m_count;
};
