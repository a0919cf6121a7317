#pragma once

// A labelled multi-line text input that shows five lines and grows with its
// text to ten before it scrolls; the validator's message stands below in red.

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPlainTextEdit;

class MultiLineField : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMinLines = 5;
    static constexpr int kMaxLines = 10;

    using Validator = std::function<QString(const QString &text)>;

    explicit MultiLineField(const QString &label, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void setValidator(Validator validator) { m_validator = std::move(validator); }
    bool validate();
    QString error() const;

    QPlainTextEdit *edit() const { return m_edit; }
    // Lines the box is tall enough for now.
    int shownLines() const { return m_shownLines; }

private:
    void fitHeight();

    QLabel *m_label;
    QPlainTextEdit *m_edit;
    QLabel *m_error;
    Validator m_validator;
    int m_shownLines = kMinLines;
};
