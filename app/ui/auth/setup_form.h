#pragma once

// The profile form shared by account setup and profile editing: name, phone
// (read-only), password, university, college, and the category and department
// chosen from the remote configuration's lists. Redraws whenever the
// signed-in state or the catalogue state changes.

#include <QString>
#include <QWidget>

class QComboBox;
class QScrollArea;
class TextField;

class SetupForm : public QWidget
{
    Q_OBJECT
public:
    // The form's texts; e-mail has no field and travels beside it.
    struct Values
    {
        QString name;
        QString phone;
        QString password;
        QString university;
        QString college;
        QString userClass; // category
        QString city; // department
    };

    // The width the screens holding the form keep their column within, so
    // fields stay readable on a wide window.
    static constexpr int kColumnMaxWidth = 640;
    // content (the form and what surrounds it) in that column, centred and
    // scrolled; the caller places the scroll area.
    static QScrollArea *scrolledColumn(QWidget *content);

    explicit SetupForm(QWidget *parent = nullptr);

    Values values() const;
    void setValues(const Values &values);

    // Checks every rule and shows the messages; true when all pass.
    bool validate();

    TextField *nameField() const { return m_name; }
    TextField *phoneField() const { return m_phone; }
    TextField *passwordField() const { return m_password; }
    TextField *universityField() const { return m_university; }
    TextField *collegeField() const { return m_college; }
    QComboBox *categoryBox() const { return m_category; }
    QComboBox *departmentBox() const { return m_department; }

    // A shown-only form: nothing can be edited.
    void setReadOnly(bool readOnly);

private:
    void redraw();
    static void offer(QComboBox *box, const QStringList &entries, const QString &current);

    TextField *m_name;
    TextField *m_phone;
    TextField *m_password;
    TextField *m_university;
    TextField *m_college;
    QComboBox *m_category;
    QComboBox *m_department;
    // The texts survive while no entry is picked ("NA" stays "NA").
    QString m_categoryText;
    QString m_departmentText;
};
