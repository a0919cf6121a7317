#pragma once

// The closed test: "Test Expired" above its details, and no way to start it.

#include "ui/mock/quiz_window_view.h"

class QuizExpired : public QuizWindowView
{
    Q_OBJECT
public:
    explicit QuizExpired(const MockTest &test, QWidget *parent = nullptr);
};
