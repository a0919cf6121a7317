/*
 * Builds the card of one downloaded note or class: caption lines from the stored DownloadModel, a
 * delete button and a round open button whose icon and tool tip follow isPdf. fileMissing compares
 * the stored path with the disk; it is checked when the card is built, adding a warning line, and
 * again in open, which routes documents to the note viewer and classes to the downloaded-video
 * page.
 */
#include "ui/library/download_card.h"

#include "core/async/detached_task.h"
#include "core/home/home_provider.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/study/study_routes.h"
#include "ui/theme/my_text.h"
#include "ui/widgets/toast.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QColor kSoft(0xC7, 0xD2, 0xE0);

DownloadRequest requestOf(const DownloadModel &download)
{
    // The fields go in the order the DownloadRequest initialiser takes them: chapter, course,
    // department, note, semester, subject, url.
    return DownloadRequest{download.chapter(),  download.course(),  download.department(), download.note(),
                           download.semester(), download.subject(), download.url()};
}
} // namespace

DownloadCard::DownloadCard(DownloadModel download, QWidget *parent)
    : PressableCard(parent)
    , m_download(std::move(download))
    , m_open(new QToolButton)
{
    setObjectName(u"downloadCard"_s);
    setMinimumHeight(96);
    setToolTip(m_download.isPdf() ? u"Open the note"_s : u"Play the class"_s);

    auto *labels = new QVBoxLayout;
    labels->setSpacing(2);
    labels->addWidget(MyText::title(m_download.department(), {.size = 17, .color = Qt::white, .maxLine = 1}));
    for (const QString &caption :
         {m_download.semester(), m_download.subject(), m_download.chapter(), m_download.note()})
        // A class has no note, a note may have no chapter: no empty lines for them.
        if (!caption.isEmpty())
            labels->addWidget(MyText::captions(caption, {.size = 13, .color = kSoft, .maxLine = 1}));
    if (fileMissing()) {
        auto *missing = MyText::captions(u"File missing: delete it and download it again"_s,
                                         {.size = 12, .color = QColor(0xFF, 0x8A, 0x80), .maxLine = 1});
        missing->setObjectName(u"missingFile"_s);
        labels->addWidget(missing);
    }

    QToolButton *remove = makeDeleteButton([this] {
        HomeProvider *home = HomeProvider::of();
        // Without a provider the card stays visible and nothing is deleted.
        if (!home)
            return;
        // The card goes at once; the page redraws from the index when the deletion is done.
        hide();
        DetachedTask::start(home->deleteFile(m_download), u"Deleting a download"_s);
    });
    remove->setToolTip(u"Delete the download"_s);

    m_open->setObjectName(u"openButton"_s);
    m_open->setIcon(
        QIcon(m_download.isPdf() ? u":/quenlo/library/pdf.svg"_s : u":/quenlo/library/play.svg"_s));
    m_open->setIconSize(QSize(28, 28));
    m_open->setFixedSize(44, 44);
    // Reuses the card's tool tip set above, so both read the same.
    m_open->setToolTip(toolTip());
    m_open->setCursor(Qt::PointingHandCursor);
    m_open->setStyleSheet(u"QToolButton { background: transparent; border: none; border-radius: 22px; }"
                          u"QToolButton:hover { background: rgba(255,255,255,0.12); }"_s);
    connect(m_open, &QToolButton::clicked, this, &DownloadCard::open);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(18, 12, 12, 12);
    row->setSpacing(10);
    row->addLayout(labels, 1);
    row->addWidget(remove, 0, Qt::AlignVCenter);
    row->addWidget(m_open, 0, Qt::AlignVCenter);
}

bool DownloadCard::fileMissing() const
{
    // An empty path counts as present, not missing, so such an entry shows no warning and open
    // still routes it.
    return !m_download.path().isEmpty() && !QFileInfo(m_download.path()).isFile();
}

QString DownloadCard::missingFileMessage()
{
    return u"This download's file is no longer on this computer. Delete it and download it again."_s;
}

void DownloadCard::open()
{
    // Checked at the moment of opening: the file may have gone since the page was drawn.
    if (fileMissing()) {
        Toast::show(this, missingFileMessage(), 3500);
        return;
    }
    if (m_download.isPdf())
        WRouterPP::push(this, StudyRoutes::viewNote(requestOf(m_download), false));
    else
        WRouterPP::push(this, StudyRoutes::downloadedVideo(m_download));
}
