#pragma once

// Grants a user a mock test: an attempt marked "PAID" that gives the user the
// test as a purchase would.

#include "core/models/mock_test.h"
#include "ui/admin/grant_screen.h"
#include "ui/admin/record_choices.h"

#include <optional>

class ActivateExam : public GrantScreen
{
    Q_OBJECT
public:
    static constexpr qint64 kTestsPage = 1000;

    explicit ActivateExam(UserModel user, QWidget *parent = nullptr);

    SelectBox *testBox() const { return m_testBox; }

protected:
    bool ready() const override { return m_test.has_value(); }
    QCoro::Task<Result<void>> grant() override;
    QString failureText() const override;

private:
    QCoro::Task<void> loadTests();

    SelectBox *m_testBox;
    RecordChoices<MockTest> m_tests;
    std::optional<MockTest> m_test;
};
