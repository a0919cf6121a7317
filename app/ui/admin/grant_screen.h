#pragma once

// The frame of the two grant screens: a top bar without title, a column of
// selection fields, and at the bottom "Activate", amber once everything is
// chosen and grey (and doing nothing) before. While the grant is being saved
// a blurred busy layer covers the screen. A grant that the service took
// closes the screen with true; one it refused says so and leaves the choice
// as it was for another try.

#include "core/models/user_model.h"
#include "core/result.h"

#include <QCoroTask>
#include <QWidget>

class BusyVeil;
class QPushButton;
class QVBoxLayout;
class SelectBox;

class GrantScreen : public QWidget
{
    Q_OBJECT
public:
    const UserModel &user() const { return m_user; }
    QPushButton *activateButton() const { return m_activate; }
    bool saving() const { return m_saving; }

protected:
    GrantScreen(UserModel user, QWidget *parent = nullptr);

    // A selection field with this hint, added to the column.
    SelectBox *addSelect(const QString &hint, const QString &name);
    // Colours "Activate" by ready(); call after every choice.
    void updateActivate();

    virtual bool ready() const = 0;
    // Writes the grant; the failure's text is shown to the administrator.
    virtual QCoro::Task<Result<void>> grant() = 0;
    // What the failure toast starts with, e.g. "Subscription not activated".
    virtual QString failureText() const = 0;

private:
    QCoro::Task<void> activate();

    UserModel m_user;
    QVBoxLayout *m_fields;
    QPushButton *m_activate;
    BusyVeil *m_veil;
    bool m_saving = false;
};
