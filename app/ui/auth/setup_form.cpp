/*
 * Builds the profile form as a column of five text fields and two select boxes. The select boxes'
 * entries come from HomeProvider's category and department lists. redraw() runs at construction
 * and on every AuthController or HomeProvider change. It refills each box from the current lists
 * and reselects the stored text. The chosen texts live in m_categoryText and m_departmentText, not
 * in the boxes. A value that is not among the entries therefore survives through values() and
 * setValues(). validate() runs the rules of name, phone and password only.
 */
#include "ui/auth/setup_form.h"

#include "core/auth/auth_controller.h"
#include "core/home/home_provider.h"
#include "ui/theme/text_style.h"
#include "ui/widgets/select_box.h"
#include "ui/widgets/text_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Field labels: bold, 16, dark grey, 8 above and below.
TextStyle labelStyle()
{
    // Shared by the text fields' labels and the select boxes' labels, so all field titles match.
    TextStyle style;
    style.size = 16;
    style.weight = QFont::Bold;
    style.color = QColor(0x37, 0x41, 0x51);
    style.verticalSpace = 8;
    return style;
}

QLabel *fieldLabel(const QString &text)
{
    auto *label = new QLabel(text);
    labelStyle().applyTo(label);
    return label;
}

} // namespace

// With a maximum width on the content and horizontal centring, a viewport wider than
// kColumnMaxWidth shows the content at 640 with equal margins at the sides.
QScrollArea *SetupForm::scrolledColumn(QWidget *content)
{
    content->setMaximumWidth(kColumnMaxWidth);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setWidget(content);
    return scroll;
}

SetupForm::SetupForm(QWidget *parent)
    : QWidget(parent)
    , m_name(new TextField(u"Name*"_s, u"Full Name"_s, labelStyle()))
    , m_phone(new TextField(u"Phone*"_s, u"Phone Number"_s, labelStyle()))
    , m_password(new TextField(u"Password*"_s, u"Password"_s, labelStyle()))
    , m_university(new TextField(u"University*"_s, u"University Name"_s, labelStyle()))
    , m_college(new TextField(u"College*"_s, u"College Name"_s, labelStyle()))
    , m_category(new SelectBox)
    , m_department(new SelectBox)
{
    setObjectName(u"SetupForm"_s);
    // Each validator returns an empty string when the text passes and the message otherwise.
    m_name->setValidator(
        [](const QString &text) { return text.isEmpty() ? u"Please enter name"_s : QString(); });
    // The phone is never typed here; it arrives through setValues() and setReadOnly() never
    // unlocks it.
    m_phone->setReadOnly(true);
    m_phone->edit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_phone->setValidator(
        [](const QString &text) { return text.isEmpty() ? u"Please enter phone number"_s : QString(); });
    m_password->setMasked(true);
    // Only the length is checked: "abc1234" (7 characters) fails, "abcd1234" (8) passes.
    m_password->setValidator(
        [](const QString &text) { return text.size() < 8 ? u"Please enter Password"_s : QString(); });
    // Words capitalised as they are typed.
    connect(m_name->edit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        QString capitalised = text;
        // A letter at index 0 or after whitespace is uppercased and nothing is lowercased. For
        // example, "ann lee" becomes "Ann Lee" while "mcDONALD" keeps its capitals. textEdited
        // fires only on user edits, so the setText below does not re-enter this handler.
        for (qsizetype i = 0; i < capitalised.size(); ++i)
            if (capitalised[i].isLetter() && (i == 0 || capitalised[i - 1].isSpace()))
                capitalised[i] = capitalised[i].toUpper();
        if (capitalised != text) {
            // setText moves the cursor to the end; restoring it keeps editing in the middle of a
            // word in place. Uppercasing a QChar does not change the text's length.
            const int cursor = m_name->edit()->cursorPosition();
            m_name->edit()->setText(capitalised);
            m_name->edit()->setCursorPosition(cursor);
        }
    });

    m_category->setPlaceholderText(u"Category"_s);
    m_category->setAccessibleName(u"Category*"_s);
    m_department->setPlaceholderText(u"Department"_s);
    m_department->setAccessibleName(u"Department*"_s);
    // activated fires only on a user's choice, so reselection from redraw() never overwrites the
    // stored text.
    connect(m_category, &QComboBox::activated, this,
            [this](int index) { m_categoryText = m_category->itemData(index).toString(); });
    connect(m_department, &QComboBox::activated, this,
            [this](int index) { m_departmentText = m_department->itemData(index).toString(); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    for (TextField *field : {m_name, m_phone, m_password, m_university, m_college})
        column->addWidget(field);
    column->addWidget(fieldLabel(u"Category*"_s));
    column->addWidget(m_category);
    column->addWidget(fieldLabel(u"Department*"_s));
    column->addWidget(m_department);

    // Either provider may be absent, in which case the form simply does not refresh from it.
    if (AuthController *auth = AuthController::of())
        connect(auth, &AuthController::changed, this, &SetupForm::redraw);
    if (HomeProvider *home = HomeProvider::of())
        connect(home, &HomeProvider::changed, this, &SetupForm::redraw);
    redraw();
}

SetupForm::Values SetupForm::values() const
{
    // Category and department come from the stored texts, not the boxes, so a value with no
    // matching entry is returned as it was set.
    return {m_name->text(),    m_phone->text(), m_password->text(), m_university->text(),
            m_college->text(), m_categoryText,  m_departmentText};
}

void SetupForm::setValues(const Values &values)
{
    m_name->setText(values.name);
    m_phone->setText(values.phone);
    m_password->setText(values.password);
    m_university->setText(values.university);
    m_college->setText(values.college);
    // userClass feeds the category and city the department.
    m_categoryText = values.userClass;
    m_departmentText = values.city;
    // Redraw so the boxes select the new texts when they are among the entries.
    redraw();
}

bool SetupForm::validate()
{
    bool valid = true;
    // The field's validate() is called before the &&, so every rule runs and shows its message
    // even after an earlier failure.
    for (TextField *field : {m_name, m_phone, m_password})
        valid = field->validate() && valid;
    return valid;
}

void SetupForm::setReadOnly(bool readOnly)
{
    // Phone is left out: it stays read-only either way.
    for (TextField *field : {m_name, m_password, m_university, m_college})
        field->setReadOnly(readOnly);
    m_category->setEnabled(!readOnly);
    m_department->setEnabled(!readOnly);
}

void SetupForm::redraw()
{
    const HomeProvider *home = HomeProvider::of();
    // Without a HomeProvider both lists are empty and the boxes are cleared, while the stored
    // texts remain.
    offer(m_category, home ? home->categories() : QStringList{}, m_categoryText);
    offer(m_department, home ? home->department() : QStringList{}, m_departmentText);
}

void SetupForm::offer(QComboBox *box, const QStringList &entries, const QString &current)
{
    // Blocks the box's signals while it is cleared, refilled and reselected.
    const QSignalBlocker blocker(box);
    QStringList shown;
    for (int i = 0; i < box->count(); ++i)
        shown.append(box->itemData(i).toString());
    // The items are compared by their data, and the box is rebuilt only when the lists differ. An
    // unchanged list keeps its items and the popup's state.
    if (shown != entries) {
        box->clear();
        for (const QString &entry : entries)
            box->addItem(entry, entry);
    }
    // Selected only when the text is one of the entries; otherwise no selection, the text kept.
    box->setCurrentIndex(box->findData(current));
}
