#pragma once

// The picture of a question: a preview box that opens the file picker (a
// picture from disk), and under "Or" a "File Link" field for an address
// instead. The box keeps only the link field's text; the value belongs to the
// question screen, which hears every change through valueChanged.

#include <QString>
#include <QWidget>

class QLabel;
class TextField;

class QuestionPictureBox : public QWidget
{
    Q_OBJECT
public:
    explicit QuestionPictureBox(QWidget *parent = nullptr);

    // Shows value (a local path or an address); does not announce it.
    void setValue(const QString &value);
    QString value() const { return m_value; }

    QWidget *previewBox() const { return m_box; }
    TextField *linkField() const { return m_link; }
    QString caption() const;

    // Opens the picker; a chosen file becomes the value.
    void selectFile();

Q_SIGNALS:
    void valueChanged(const QString &value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showValue();

    QString m_value;
    QWidget *m_box;
    QLabel *m_preview;
    QLabel *m_caption;
    QLabel *m_fileName;
    TextField *m_link;
};
