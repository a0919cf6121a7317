#pragma once

// A labelled text input: the label above, the field, and the validator's
// message below it in red while the field shows an error.

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
struct TextStyle;

class TextField : public QWidget
{
    Q_OBJECT
public:
    // Returns the message of the first failing rule, empty when the text passes.
    using Validator = std::function<QString(const QString &text)>;

    TextField(const QString &label, const QString &hint, const TextStyle &labelStyle, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void setMasked(bool masked);
    void setReadOnly(bool readOnly);
    void setValidator(Validator validator) { m_validator = std::move(validator); }

    // Runs the validator and shows its message; true when the text passes.
    bool validate();
    void setError(const QString &message);
    QString error() const;

    QLineEdit *edit() const { return m_edit; }
    QLabel *label() const { return m_label; }

Q_SIGNALS:
    void edited(const QString &text);

private:
    QLabel *m_label;
    QLineEdit *m_edit;
    QLabel *m_error;
    Validator m_validator;
};
