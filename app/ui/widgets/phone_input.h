#pragma once

// A mobile-number field with a country selector: every country the phone
// metadata knows, named in English, with its calling code. Validation follows
// the chosen country's numbering plan and accepts only mobile numbers. Typing
// and pasting accept the same: "+91 98765 00002", "98765-00002" and
// "+919876500002" all leave 9876500002 in the field when India is chosen.
// The country list is filled once the numbering plans have loaded, which
// happens off the UI thread after the field is first drawn. Without the plans
// (their module missing) the list stays empty and no number is accepted.

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class SelectBox;

class PhoneInput : public QWidget
{
    Q_OBJECT
public:
    static constexpr auto kDefaultRegion = "IN";

    explicit PhoneInput(QWidget *parent = nullptr);
    ~PhoneInput() override;

    // ISO 3166 code of the chosen country, e.g. "IN".
    QString regionCode() const;
    // The chosen country's calling code, e.g. 91.
    int callingCode() const;
    // False when the region is unknown to the phone metadata.
    bool setRegion(const QString &regionCode);

    // The digits typed or pasted, separators dropped.
    QString nationalNumber() const;
    void setNationalNumber(const QString &number);

    // "+", the calling code and the national significant number, nothing else.
    QString number() const;

    // The first failing rule's message, empty when the number is acceptable.
    QString validationError() const;
    // Checks the rules and shows the first failure under the field.
    bool validate();
    QString shownError() const;

    SelectBox *countryBox() const;
    QLineEdit *numberField() const { return m_number; }

    static bool isValidMobile(const QString &nationalDigits, const QString &regionCode);
    // What the number field keeps of a typed or pasted text: its digits, without
    // separators and without a leading "+" and calling code that match the
    // country. A "+" on its own, or with the start of the calling code, is
    // kept while it is being typed.
    static QString normalized(const QString &text, int callingCode);

Q_SIGNALS:
    void edited();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showError(const QString &message);
    // Puts every country in the box, once; waits for the numbering plans if they are still loading.
    void fillCountries() const;

    SelectBox *m_country;
    QLineEdit *m_number;
    QLabel *m_error;
    // The chosen country, also while the box is still empty.
    QString m_region = QString::fromLatin1(kDefaultRegion);
    mutable bool m_filled = false;
    bool m_loadStarted = false;
};
