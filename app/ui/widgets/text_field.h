#pragma once

// A labelled text input with a floating label: while the field is empty and
// unfocused the label stands inside it where the hint would; with focus or
// content the label floats above the field, aligned with the text, and the
// hint shows. The validator's message stands below in red while the field
// shows an error. The label's place is kept, so nothing moves as it floats.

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

    TextField(const QString &label, const QString &hint, const TextStyle &labelStyle,
              QWidget *parent = nullptr);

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
    bool labelFloating() const;

Q_SIGNALS:
    void edited(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeLabel();

    QLabel *m_label;
    QLineEdit *m_edit;
    QLabel *m_error;
    QString m_hint;
    Validator m_validator;
};
