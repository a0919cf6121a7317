#pragma once

// One entry of the offline library: its labels on the left (department, then
// semester, subject, chapter and note), and on the right a delete button and
// an open button showing a PDF symbol for documents and a play symbol for
// recorded classes. A tap anywhere opens the entry; the delete button removes
// it at once, without asking.

#include "core/models/download_model.h"
#include "ui/home/pressable_card.h"

class QToolButton;

class DownloadCard : public PressableCard
{
    Q_OBJECT
public:
    explicit DownloadCard(DownloadModel download, QWidget *parent = nullptr);

    const DownloadModel &download() const { return m_download; }
    QToolButton *openButton() const { return m_open; }
    // Whether the entry's file is gone from the disk (removed outside the application).
    bool fileMissing() const;

    // Opens the note in the document viewer or the class in the player; an
    // entry whose file is gone only says so.
    void open() override;
    // Nothing to edit on a download: a long press opens it like a tap.
    void edit() override { open(); }

    static QString missingFileMessage();

private:
    DownloadModel m_download;
    QToolButton *m_open;
};
