#pragma once

// The progress of one video transfer: a bar of bytes sent over bytes total,
// the amounts in words and a "Cancel" button that stops the transfer.

#include <QPointer>
#include <QWidget>

class MediaUpload;
class QLabel;
class QProgressBar;
class QPushButton;

class MediaTransferBar : public QWidget
{
    Q_OBJECT
public:
    explicit MediaTransferBar(QWidget *parent = nullptr);

    // Follows the upload until it ends or goes away; null shows (0, 100).
    void follow(MediaUpload *upload);
    void setProgress(qint64 sent, qint64 total);

    QProgressBar *bar() const { return m_bar; }
    QPushButton *cancelButton() const { return m_cancel; }
    QString amountText() const;

private:
    QProgressBar *m_bar;
    QLabel *m_amount;
    QPushButton *m_cancel;
    QPointer<MediaUpload> m_upload;
};
