#pragma once

// One option of the question shown: its key number, a circular mark (single
// choice) or a check box (multiple choice), and the option's text, wrapped.
// The whole row answers a click; the keyboard reaches it through the number
// keys of the question view, so the row itself takes no focus.

#include <QFrame>

class QAbstractButton;
class QLabel;

class QuizOptionRow : public QFrame
{
    Q_OBJECT
public:
    QuizOptionRow(int position, const QString &text, bool multiChoice, QWidget *parent = nullptr);

    int position() const { return m_position; }
    bool isChecked() const;
    void setChecked(bool checked);
    // The QRadioButton or QCheckBox that shows the choice.
    QAbstractButton *mark() const { return m_mark; }
    QString text() const;

Q_SIGNALS:
    void pressed(int position);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_position;
    QAbstractButton *m_mark;
    QLabel *m_text;
};
