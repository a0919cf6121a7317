#pragma once

// The profile screen. Without a record it edits the signed-in user's own
// profile ("Done" saves it, "Re-Login" signs out); with a record it only
// shows that user's profile, for administrators looking at a user.

#include "core/models/user_model.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class SetupForm;

class EditAccountScreen : public QWidget
{
    Q_OBJECT
public:
    explicit EditAccountScreen(std::optional<UserModel> user = std::nullopt, QWidget *parent = nullptr);

    SetupForm *form() const { return m_form; }
    bool showsOwnProfile() const { return !m_handed.has_value(); }
    // Null when a record was handed.
    QLabel *titleLabel() const { return m_title; }
    QPushButton *doneButton() const { return m_done; }
    QPushButton *reLoginButton() const { return m_reLogin; }
    // The texts are filled from the record (after the first frame).
    bool filled() const { return m_filled; }

    QCoro::Task<void> save();

Q_SIGNALS:
    void filledIn();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<void> fill();

    std::optional<UserModel> m_handed;
    QString m_email;
    bool m_shown = false;
    bool m_filled = false;
    SetupForm *m_form;
    QLabel *m_title = nullptr;
    QPushButton *m_done = nullptr;
    QPushButton *m_reLogin = nullptr;
};
