#pragma once

// The preview area of the file box: the chosen picture filling a rounded box,
// or a light grey box, with "Select File" / "Change File" in its middle and,
// for a PDF document, the document's file name under it. Clicking it, or
// Enter or Space while it has the focus, asks for a file.

#include <QCoroTask>
#include <QImage>
#include <QString>
#include <QWidget>

class FilePreviewBox : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 200;

    explicit FilePreviewBox(QWidget *parent = nullptr);

    // A local path or a web address; pictures are loaded from either.
    void setValue(const QString &value);

    QString actionText() const; // "Select File" or "Change File"
    QString fileName() const; // the PDF's name, else empty
    bool showsPicture() const { return !m_picture.isNull(); }
    // Whether the value names a picture (loaded or still on its way).
    bool expectsPicture() const { return m_expectsPicture; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void activated();
    // A picture arrived or turned out unreadable.
    void pictureSettled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void loadPicture(const QString &value);
    QCoro::Task<void> loadLocalPicture(QString path, int request);
    void setPicture(const QImage &image, int request);

    QString m_value;
    QImage m_picture;
    bool m_expectsPicture = false;
    bool m_hovered = false;
    int m_request = 0;
};
