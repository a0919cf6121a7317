#include "ui/widgets/phone_input.h"

#include "platform/phone_numbers.h"
#include "ui/widgets/phone_metadata.h"
#include "ui/widgets/select_box.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QValidator>

using namespace Qt::StringLiterals;

namespace {

QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text)
        if (c.isDigit() && c.unicode() < 128)
            digits.append(c);
    return digits;
}

// The national significant number, when the digits are a mobile number in the
// country's numbering plan; empty otherwise, and without plans.
QString mobileNationalNumber(const QString &digits, const QString &region)
{
    const PhoneNumbers *plans = PhoneMetadata::plans();
    return plans ? plans->mobileNationalNumber(digits, region) : QString();
}

constexpr int kMaxDigits = 20;

// Keeps the number field to what normalized() makes of each edit, typed or pasted.
class NumberValidator : public QValidator
{
public:
    NumberValidator(const PhoneInput *input, QObject *parent) : QValidator(parent), m_input(input) {}

    State validate(QString &text, int &cursor) const override
    {
        const int code = m_input->callingCode();
        const QString kept = PhoneInput::normalized(text, code);
        if (digitsOf(kept).size() > kMaxDigits)
            return Invalid;
        if (kept != text) {
            // The cursor stays after what was kept of the text before it.
            const QString before = text.left(cursor);
            const qsizetype droppedCode = digitsOf(text).size() - digitsOf(kept).size();
            qsizetype at = digitsOf(before).size() - droppedCode;
            if (kept.startsWith(u'+') && before.contains(u'+'))
                ++at;
            cursor = int(qBound(qsizetype(0), at, kept.size()));
            text = kept;
        }
        return Acceptable;
    }

private:
    const PhoneInput *m_input;
};

} // namespace

// The number field outlives this object's own part: QWidget's destructor
// deletes it, and a focus change then still runs its validator, which reads
// the calling code of an object that is no longer a PhoneInput.
PhoneInput::~PhoneInput()
{
    m_number->setValidator(nullptr);
}

PhoneInput::PhoneInput(QWidget *parent)
    : QWidget(parent)
    , m_country(new SelectBox(this))
    , m_number(new QLineEdit(this))
    , m_error(new QLabel(this))
{
    m_country->setMaxVisibleItems(12);
    m_country->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_country->setMinimumContentsLength(8);
    m_country->setAccessibleName(u"Country"_s);
    // The list comes with the numbering plans; a box reached before them waits for them.
    m_country->installEventFilter(this);
    if (PhoneMetadata::isLoaded())
        fillCountries();

    m_number->setPlaceholderText(u"Mobile number"_s);
    m_number->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_number->setValidator(new NumberValidator(this, m_number));
    m_number->setAccessibleName(u"Mobile number"_s);

    m_error->setProperty("role", u"errorText"_s);
    m_error->setWordWrap(true);
    m_error->hide();

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_country, 2);
    row->addWidget(m_number, 3);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addLayout(row);
    column->addWidget(m_error);

    connect(m_number, &QLineEdit::textEdited, this, &PhoneInput::edited);
    connect(m_country, &QComboBox::currentIndexChanged, this, [this] {
        m_region = m_country->currentData().toString();
        Q_EMIT edited();
    });
}

void PhoneInput::fillCountries() const
{
    if (m_filled)
        return;
    const std::vector<PhoneMetadata::Country> &countries = PhoneMetadata::countries();
    if (countries.empty()) {
        // Without the plans the box stays empty (a later look tries again), and says so.
        m_country->setPlaceholderText(u"No countries"_s);
        return;
    }
    m_filled = true;
    // Filling is not an edit.
    const QSignalBlocker quiet(m_country);
    for (const PhoneMetadata::Country &country : countries) {
        m_country->addItem(u"%1 (+%2)"_s.arg(country.name).arg(country.callingCode), country.region);
        // The closed box leads with the calling code, so a narrow box still shows it.
        m_country->setItemData(m_country->count() - 1, u"+%1 %2"_s.arg(country.callingCode).arg(country.name),
                               SelectBox::kShortTextRole);
    }
    m_country->setCurrentIndex(m_country->findData(m_region));
}

SelectBox *PhoneInput::countryBox() const
{
    fillCountries();
    return m_country;
}

bool PhoneInput::event(QEvent *event)
{
    // Once the field is on screen, the plans load without holding up its frame.
    if (event->type() == QEvent::Paint && !m_filled && !m_loadStarted) {
        m_loadStarted = true;
        QTimer::singleShot(0, this, [this] { PhoneMetadata::whenLoaded(this, [this] { fillCountries(); }); });
    }
    return QWidget::event(event);
}

bool PhoneInput::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_country && !m_filled
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress
            || event->type() == QEvent::FocusIn))
        fillCountries();
    return QWidget::eventFilter(watched, event);
}

QString PhoneInput::regionCode() const
{
    return m_filled ? m_country->currentData().toString() : m_region;
}

int PhoneInput::callingCode() const
{
    const PhoneNumbers *plans = PhoneMetadata::plans();
    return plans ? plans->callingCode(regionCode()) : 0;
}

bool PhoneInput::setRegion(const QString &regionCode)
{
    fillCountries();
    const int index = m_country->findData(regionCode.toUpper());
    if (index < 0)
        return false;
    m_region = regionCode.toUpper();
    m_country->setCurrentIndex(index);
    return true;
}

QString PhoneInput::nationalNumber() const
{
    return digitsOf(m_number->text());
}

void PhoneInput::setNationalNumber(const QString &number)
{
    m_number->setText(number);
}

QString PhoneInput::number() const
{
    const QString digits = nationalNumber();
    // A trunk prefix typed in front (a leading 0 in many countries) is not part of the number sent.
    const QString national = mobileNationalNumber(digits, regionCode());
    return u"+"_s + QString::number(callingCode()) + (national.isEmpty() ? digits : national);
}

QString PhoneInput::normalized(const QString &text, int callingCode)
{
    QString digits;
    bool plus = false;
    for (const QChar c : text) {
        if (c.isDigit() && c.unicode() < 128)
            digits.append(c);
        else if (c == u'+' && digits.isEmpty())
            plus = true;
    }
    if (!plus)
        return digits;
    const QString code = QString::number(callingCode);
    if (code.startsWith(digits) && digits.size() <= code.size())
        return u"+"_s + digits;
    if (digits.startsWith(code))
        return digits.mid(code.size());
    return digits;
}

bool PhoneInput::isValidMobile(const QString &nationalDigits, const QString &regionCode)
{
    return !mobileNationalNumber(digitsOf(nationalDigits), regionCode).isEmpty();
}

QString PhoneInput::validationError() const
{
    if (m_number->text().trimmed().isEmpty())
        return u"Mobile number is required"_s;
    if (!PhoneMetadata::plans())
        return u"Mobile numbers cannot be checked: this installation lacks the numbering plans"_s;
    if (!isValidMobile(nationalNumber(), regionCode()))
        return u"Mobile number is invalid"_s;
    return {};
}

bool PhoneInput::validate()
{
    const QString message = validationError();
    showError(message);
    return message.isEmpty();
}

QString PhoneInput::shownError() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}

void PhoneInput::showError(const QString &message)
{
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
    m_number->setProperty("error", !message.isEmpty());
    m_number->style()->unpolish(m_number);
    m_number->style()->polish(m_number);
}
