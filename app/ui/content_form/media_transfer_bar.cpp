/*
 * Shows how far a MediaUpload has got: a bar in thousandths, a "sent of total" caption and a
 * Cancel button. follow ties the bar to one upload at a time, or to none. From then on, the
 * upload's progressChanged drives setProgress, and Cancel calls the upload's cancel.
 */
#include "ui/content_form/media_transfer_bar.h"

#include "core/services/media_store.h"
#include "ui/theme/my_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Per mille: a bar of bytes overflows int for any video worth the name.
constexpr int kSteps = 1000;
} // namespace

MediaTransferBar::MediaTransferBar(QWidget *parent)
    : QWidget(parent)
    , m_bar(new QProgressBar)
    , m_amount(MyText::captions(QString()))
    , m_cancel(new QPushButton(u"Cancel"_s))
{
    setObjectName(u"MediaTransferBar"_s);
    m_bar->setRange(0, kSteps);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(8);
    m_bar->setAccessibleName(u"Video upload"_s);
    m_amount->setObjectName(u"transferAmount"_s);
    m_cancel->setObjectName(u"cancelTransfer"_s);
    m_cancel->setProperty("variant", u"text"_s);
    m_cancel->setEnabled(false);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_amount, 1);
    row->addWidget(m_cancel);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_bar);
    column->addLayout(row);

    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // Cancel is disabled after one click, so the request is sent only once.
        if (m_upload)
            m_upload->cancel();
        m_cancel->setEnabled(false);
    });
    // Starts empty, with "Ready to upload".
    setProgress(0, 100);
}

void MediaTransferBar::follow(MediaUpload *upload)
{
    // The previous upload no longer moves the bar.
    if (m_upload)
        disconnect(m_upload, nullptr, this, nullptr);
    m_upload = upload;
    m_cancel->setEnabled(upload != nullptr);
    if (!upload) {
        setProgress(0, 100);
        return;
    }
    connect(upload, &MediaUpload::progressChanged, this, &MediaTransferBar::setProgress);
    // Once the upload object is gone, there is nothing left to cancel.
    connect(upload, &QObject::destroyed, this, [this] { m_cancel->setEnabled(false); });
    // Shows where the upload already stands, without waiting for its next report.
    setProgress(upload->sent(), upload->total());
}

void MediaTransferBar::setProgress(qint64 sent, qint64 total)
{
    const double fraction =
        total > 0 ? std::clamp(static_cast<double>(sent) / static_cast<double>(total), 0.0, 1.0) : 0.0;
    m_bar->setValue(static_cast<int>(fraction * kSteps));
    const QLocale locale;
    // With no upload followed, the numbers are replaced by "Ready to upload".
    m_amount->setText(m_upload ? locale.formattedDataSize(sent) + u" of "_s + locale.formattedDataSize(total)
                               : u"Ready to upload"_s);
}

QString MediaTransferBar::amountText() const
{
    return m_amount->text();
}
