#pragma once

// The last tab of the home shell: the heading "Settings", one entry per
// screen the user may open (profile, the two documents, the user
// administration for administrators, subscriptions, contact), the version
// line, and the buttons that sign out and delete the account, each after a
// question. Follows the signed-in state: the entries track the
// administrator flag and the busy overlay covers the page while an account
// operation runs.

#include "core/config/routes.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;
class SettingsEntry;

class SettingsScreen : public QWidget
{
    Q_OBJECT
public:
    // What an entry says and which screen it opens.
    struct Entry
    {
        QString text;
        QString route;
    };

    explicit SettingsScreen(QWidget *parent = nullptr);

    // The entries a user sees, top to bottom.
    static QList<Entry> entries(bool admin);
    static QString contactRouteName(); // "contact"

    QList<SettingsEntry *> entryButtons() const { return m_entryButtons; }
    QLabel *versionLabel() const { return m_version; }
    QPushButton *logoutButton() const { return m_logout; }
    QPushButton *deleteButton() const { return m_delete; }

private:
    // Covers the page while an account operation runs.
    void redraw();
    void buildEntries(bool admin);
    QCoro::Task<void> openEntry(QString route);
    QCoro::Task<void> showLogout();
    QCoro::Task<void> showPopup();

    QVBoxLayout *m_entries;
    QList<SettingsEntry *> m_entryButtons;
    QLabel *m_version;
    QPushButton *m_logout;
    QPushButton *m_delete;
    bool m_drawnAdmin = false;
    bool m_busy = false;
};
