/*
 * Shows a semester's live classes as a sideways-scrolling strip of cards under a heading, with a
 * spinner while they load. reload() bumps a generation counter and starts fetch() as a detached
 * task. fetch() asks for the first page of up to 100 classes and passes them to showClasses() only
 * if the widget still exists and no later reload() has begun. showClasses() rebuilds the tiles,
 * decides which of heading, add button and strip are visible, and emits loaded(). The constructor
 * leaves heading and strip hidden, so only the spinner shows before the first answer.
 */
#include "ui/home/live_classes_section.h"

#include "core/async/detached_task.h"
#include "core/auth/auth_controller.h"
#include "ui/home/live_class_card.h"
#include "ui/theme/my_text.h"
#include "ui/widgets/paged_list_spinner.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

LiveClassesSection::LiveClassesSection(QString semesterId, QWidget *parent)
    : QWidget(parent)
    , m_semesterId(std::move(semesterId))
    , m_spinner(new PagedListSpinner)
    , m_heading(new QWidget)
    , m_add(new QToolButton)
    , m_strip(new QScrollArea)
    , m_tiles(new QHBoxLayout)
{
    setObjectName(u"liveClasses"_s);
    auto *headingRow = new QHBoxLayout(m_heading);
    headingRow->setContentsMargins(0, 6, 0, 0);
    headingRow->addWidget(MyText::title(u"Live Classes"_s, {.size = 20, .color = QColor(0x11, 0x18, 0x27)}));
    headingRow->addStretch(1);
    m_add->setObjectName(u"addLiveClass"_s);
    m_add->setIcon(QIcon(u":/quenlo/home/plus_circle.svg"_s));
    m_add->setIconSize(QSize(30, 30));
    m_add->setToolTip(u"Add a live class"_s);
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setStyleSheet(
        u"QToolButton { background: transparent; border: none; border-radius: 18px; padding: 2px; }"
        u"QToolButton:hover { background: rgba(4,153,212,0.12); }"_s);
    headingRow->addWidget(m_add);
    connect(m_add, &QToolButton::clicked, this, &LiveClassesSection::addPressed);

    auto *tiles = new QWidget;
    tiles->setLayout(m_tiles);
    m_tiles->setContentsMargins(0, 0, 0, 0);
    m_tiles->setSpacing(12);
    // The stretch stays the last item of m_tiles: showClasses() inserts cards before it and
    // removes everything but it, so the cards pack to the left.
    m_tiles->addStretch(1);
    m_strip->setWidget(tiles);
    // Resizable so the inner widget takes the viewport's height; with the vertical scroll bar off,
    // only sideways scrolling remains.
    m_strip->setWidgetResizable(true);
    m_strip->setFrameShape(QFrame::NoFrame);
    m_strip->setFixedHeight(kStripHeight);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->viewport()->setAutoFillBackground(false);
    tiles->setAutoFillBackground(false);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    column->addWidget(m_heading);
    column->addWidget(m_strip);
    m_heading->hide();
    m_strip->hide();
}

bool LiveClassesSection::headingShown() const
{
    // isHidden() rather than isVisible(), so the answer holds even while the section or one of its
    // parents is not shown.
    return !m_heading->isHidden();
}

void LiveClassesSection::reload()
{
    m_loading = true;
    m_spinner->show();
    m_heading->hide();
    m_strip->hide();
    // Each reload takes a new generation number. With two quick reloads numbered 1 and 2, an
    // answer for 1 that arrives last is dropped in fetch(), because m_generation is 2 by then.
    DetachedTask::start(fetch(++m_generation), u"Loading the live classes"_s);
}

QCoro::Task<void> LiveClassesSection::fetch(quint64 generation)
{
    // The coroutine may resume after the widget is deleted; the QPointer is null then, so members
    // are reached only through self after the await.
    QPointer<LiveClassesSection> self(this);
    QList<LiveClass> classes;
    try {
        QCoro::Task<PaginateRespModel<LiveClass>> pending =
            LiveClass{}.list(1, 100, Json{{"semester_id", m_semesterId.toStdString()}});
        PaginateRespModel<LiveClass> page = co_await pending;
        classes = std::move(page.data);
    } catch (const std::exception &) {
        // No classes: the section stays empty (a heading only, for administrators).
    }
    // A stale or orphaned answer is dropped without touching m_loading or the spinner.
    if (!self || generation != self->m_generation)
        co_return;
    self->showClasses(classes);
}

void LiveClassesSection::showClasses(const QList<LiveClass> &classes)
{
    m_loading = false;
    m_classes = classes;
    m_spinner->hide();
    // Takes every item but the trailing stretch, deleting each old card together with its layout
    // item.
    while (m_tiles->count() > 1) {
        QLayoutItem *item = m_tiles->takeAt(0);
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < classes.size(); ++i)
        m_tiles->insertWidget(int(i), new LiveClassCard(classes[i]));
    const bool admin = AuthController::isAdminUser();
    // Administrators get the heading even with no classes, so the add button stays reachable; the
    // strip shows only when there is at least one class.
    m_heading->setVisible(admin || !classes.isEmpty());
    m_add->setVisible(admin);
    m_strip->setVisible(!classes.isEmpty());
    updateGeometry();
    Q_EMIT loaded();
}
