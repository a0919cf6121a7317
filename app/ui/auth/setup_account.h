#pragma once

// Account setup after the first sign-in of an account without a name: the
// profile form, consent to the terms and the age affirmation, then the
// profile is saved and the home screen replaces everything.

#include <QCoroTask>
#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class SetupForm;

class SetupAccount : public QWidget
{
    Q_OBJECT
public:
    explicit SetupAccount(const QString &phone, QWidget *parent = nullptr);

    SetupForm *form() const { return m_form; }
    QCheckBox *termsBox() const { return m_terms; }
    QCheckBox *ageBox() const { return m_age; }
    QLabel *consentText() const { return m_consentText; }
    QPushButton *createButton() const { return m_create; }

    // "Create Account".
    QCoro::Task<void> submit();
    // Reloads the catalogue state (the configuration's lists come with it).
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openDocument(const QString &link);

    QString m_phone;
    bool m_shown = false;
    SetupForm *m_form;
    QCheckBox *m_terms;
    QCheckBox *m_age;
    QLabel *m_consentText;
    QPushButton *m_create;
};
