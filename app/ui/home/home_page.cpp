/*
 * Builds the scrolling home page: a head block with the tagline, the search field and the banner
 * carousel, set beside or above the course grid depending on width, plus a pending-payments
 * notice, a server-unreachable notice with a retry button, and the mock test tile. Each
 * HomeProvider change runs redraw. It tracks when a load has ended, veils the page while loading,
 * and rebuilds courses or banners only when their content keys differ from those shown. Each
 * rebuild counts its pictures as pending, and pictureDone emits picturesSettled once none are
 * left. An event filter reloads pictures when the grid or carousel outgrows their decoded size.
 */
#include "ui/home/home_page.h"

#include "core/async/detached_task.h"
#include "core/auth/auth_controller.h"
#include "core/home/home_provider.h"
#include "core/log.h"
#include "ui/home/course_card.h"
#include "ui/home/course_grid.h"
#include "ui/home/mock_test_tile.h"
#include "ui/home/pending_payments_notice.h"
#include "ui/navigation/sise_pp.h"
#include "ui/widgets/busy_veil.h"
#include "ui/widgets/carousel.h"
#include "ui/widgets/image_loader.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>

using namespace Qt::StringLiterals;

namespace {

QString courseKey(const Course &course)
{
    // The key changes whenever any shown field changes. The unit separator keeps different field
    // splits from producing the same key.
    return course.id() + u'\x1f' + course.name() + u'\x1f' + course.description() + u'\x1f' + course.image();
}

} // namespace

HomePage::HomePage(QWidget *parent)
    : QWidget(parent)
    , m_tagline(new QLabel(u"A Forestep for\nFuture Engineers"_s))
    , m_search(new QLineEdit)
    , m_carousel(new Carousel)
    , m_grid(new CourseGrid)
    , m_tile(new MockTestTile)
{
    setObjectName(u"HomePage"_s);
    setProperty("role", u"page"_s);
    setAttribute(Qt::WA_StyledBackground);

    QFont light = m_tagline->font();
    light.setPixelSize(34);
    light.setWeight(QFont::Light);
    m_tagline->setFont(light);
    m_tagline->setObjectName(u"tagline"_s);
    m_tagline->setStyleSheet(u"color: #111827; font-size: 34px; font-weight: 300;"_s);

    m_search->setObjectName(u"courseSearch"_s);
    m_search->setPlaceholderText(u"Search courses"_s);
    m_search->setClearButtonEnabled(true);
    m_search->setAccessibleName(u"Search courses"_s);
    // Each keystroke reruns the filter. Through the keys in showCourses, cards are rebuilt only
    // when the matches change.
    connect(m_search, &QLineEdit::textChanged, this, &HomePage::showCourses);

    auto *head = new QWidget;
    head->setObjectName(u"headBlock"_s);
    auto *headColumn = new QVBoxLayout(head);
    headColumn->setContentsMargins(0, 0, 0, 0);
    headColumn->setSpacing(14);
    headColumn->addWidget(m_tagline);
    headColumn->addWidget(m_search);
    headColumn->addWidget(m_carousel);
    headColumn->addStretch(1);

    // Quiet, above the lists it explains; the lists themselves stay as they are.
    m_unreachable = new QWidget;
    m_unreachable->setObjectName(u"unreachableNotice"_s);
    auto *notice = new QHBoxLayout(m_unreachable);
    notice->setContentsMargins(4, 0, 0, 0);
    notice->setSpacing(8);
    auto *noticeText = new QLabel(u"Can't reach the server"_s);
    noticeText->setObjectName(u"unreachableText"_s);
    noticeText->setStyleSheet(u"color: #5F6B76; font-size: 14px; background: transparent;"_s);
    m_tryAgain = new QPushButton(u"Try again"_s);
    m_tryAgain->setObjectName(u"tryAgain"_s);
    m_tryAgain->setProperty("variant", u"text"_s);
    m_tryAgain->setCursor(Qt::PointingHandCursor);
    m_tryAgain->setStyleSheet(u"QPushButton { min-height: 32px; max-height: 32px; }"_s);
    notice->addWidget(noticeText);
    notice->addWidget(m_tryAgain);
    notice->addStretch(1);
    // Hidden until redraw finds the server unreachable.
    m_unreachable->hide();
    connect(m_tryAgain, &QPushButton::clicked, this,
            [this] { DetachedTask::start(tryAgain(), u"Reaching the server again"_s); });

    auto *content = new QWidget;
    content->setObjectName(u"homeContent"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(18);
    column->addWidget(new PendingPaymentsNotice);
    column->addWidget(m_unreachable);
    // relayout switches this layout's direction between a row and a column.
    m_top = new QBoxLayout(QBoxLayout::TopToBottom);
    m_top->setSpacing(18);
    // Top alignment keeps the head and the grid at their own heights when they share a row.
    m_top->addWidget(head, 1, Qt::AlignTop);
    m_top->addWidget(m_grid, 1, Qt::AlignTop);
    column->addLayout(m_top);
    column->addWidget(m_tile);
    column->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"homeScroll"_s);
    // The content takes the viewport's width, so the grid's height-for-width sets how tall the
    // page scrolls.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    // Both are transparent, so the page's styled background shows through the scroll area.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    connect(m_carousel, &Carousel::slideLongPressed, this, &HomePage::deleteBanner);
    // The filters watch resizes of the carousel and the grid, to catch pictures that become too
    // small.
    m_carousel->installEventFilter(this);
    m_grid->installEventFilter(this);

    // The desktop's pull-to-refresh.
    for (const QKeySequence &keys : {QKeySequence(QKeySequence::Refresh), QKeySequence(u"Ctrl+R"_s)}) {
        auto *shortcut = new QShortcut(keys, this);
        // The shortcuts fire only while focus is inside this page.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this,
                [this] { DetachedTask::start(refresh(), u"Refreshing the home page"_s); });
    }

    // The veil covers the page only: the shell's bars stay usable while the catalogue loads.
    m_veil = new BusyVeil(this, this);
    if (HomeProvider *home = HomeProvider::of())
        connect(home, &HomeProvider::changed, this, &HomePage::redraw);
    // Direction and column count are set before the first cards and picture sizes are computed.
    relayout();
    redraw();
}

QList<Course> HomePage::matching(const QList<Course> &courses, const QString &search)
{
    // The match is case-insensitive and by substring; an empty search matches every course.
    const QString needle = search.toLower();
    QList<Course> found;
    for (const Course &course : courses)
        if (course.name().toLower().contains(needle))
            found.append(course);
    return found;
}

QStringList HomePage::shownCourseNames() const
{
    QStringList names;
    for (const CourseCard *card : m_grid->cards())
        names.append(card->course().name());
    return names;
}

QCoro::Task<void> HomePage::refresh()
{
    HomeProvider *home = HomeProvider::of();
    // The flag keeps a refresh and a retry from running at the same time; a call made during one
    // returns at once.
    if (!home || m_refreshing)
        co_return;
    QPointer<HomePage> self(this);
    m_refreshing = true;
    co_await home->init();
    // The flag is cleared only if the page still exists after the await.
    if (self)
        m_refreshing = false;
}

QCoro::Task<void> HomePage::tryAgain()
{
    HomeProvider *home = HomeProvider::of();
    if (!home || m_refreshing)
        co_return;
    QPointer<HomePage> self(this);
    m_refreshing = true;
    // The configuration is fetched again only when none is held, before the catalogue is loaded.
    if (!home->remoteConfig())
        co_await home->configure();
    if (!self)
        co_return;
    co_await home->init();
    if (self)
        m_refreshing = false;
}

bool HomePage::serverUnreachable() const
{
    // Nothing at all came back, the configuration included: the lists are not
    // merely empty, the service did not answer. An empty catalogue on a
    // service that answers keeps the quiet page the empty-list rules ask for.
    const HomeProvider *home = HomeProvider::of();
    // The notice also waits for at least one load to end, so it never shows before the first
    // answer.
    return home && m_loadEnded && !home->loading() && home->courses().isEmpty() && home->banners().isEmpty()
        && !home->remoteConfig();
}

void HomePage::redraw()
{
    const HomeProvider *home = HomeProvider::of();
    const bool loading = home && home->loading();
    // m_loadEnded turns true at the first change from loading to not loading and stays true.
    if (m_wasLoading && !loading)
        m_loadEnded = true;
    m_wasLoading = loading;
    m_veil->setBusy(loading);
    m_unreachable->setVisible(serverUnreachable());
    showCourses();
    showBanners();
}

void HomePage::showCourses()
{
    const HomeProvider *home = HomeProvider::of();
    const QList<Course> courses = matching(home ? home->courses() : QList<Course>{}, m_search->text());
    QStringList keys;
    for (const Course &course : courses)
        keys.append(courseKey(course));
    // Administrator controls depend on the flag at drawing time.
    keys.append(AuthController::isAdminUser() ? u"admin"_s : u"user"_s);
    // The trailing "admin" or "user" entry makes a change of the flag rebuild the cards even when
    // the courses are the same.
    if (keys == m_shownCourseKeys)
        return;
    m_shownCourseKeys = keys;
    QList<CourseCard *> cards;
    for (const Course &course : courses)
        cards.append(new CourseCard(course));
    m_grid->setCards(cards);
    // The new generation makes picture callbacks for the replaced cards stop counting.
    ++m_courseGeneration;
    m_coursePicturesPending = int(cards.size());
    loadCoursePictures(true);
    // With no cards nothing will call back, so the page settles at once. The pending count is
    // already 0, so nothing is decremented.
    if (cards.isEmpty())
        pictureDone(false, m_courseGeneration, false);
}

void HomePage::loadCoursePictures(bool counted)
{
    // Records the decode size, which the event filter compares against to decide whether to
    // reload.
    m_cardsDrawnAt = cardDrawnSize();
    const int generation = m_courseGeneration;
    for (CourseCard *card : m_grid->cards()) {
        // A picture that cannot be had leaves the card's dark background.
        ImageLoader::shared().load(
            QUrl(card->course().image()), card,
            [this, card, generation, counted](const QImage &image) {
                if (!image.isNull())
                    card->setImage(image);
                // Reloads started by a resize pass false and leave the counts alone.
                if (counted)
                    pictureDone(false, generation, !image.isNull());
            },
            m_cardsDrawnAt);
    }
}

void HomePage::showBanners()
{
    const HomeProvider *home = HomeProvider::of();
    const QList<AppBanner> banners = home ? home->banners() : QList<AppBanner>{};
    QStringList keys;
    for (const AppBanner &banner : banners)
        keys.append(banner.id() + u'\x1f' + banner.image());
    if (keys == m_shownBannerKeys)
        return;
    m_shownBannerKeys = keys;
    m_carousel->setSlideCount(int(banners.size()));
    // The generation is read after setSlideCount, so it matches the new slides.
    m_bannerGeneration = m_carousel->generation();
    m_bannerPicturesPending = int(banners.size());
    loadBannerPictures(true);
    if (banners.isEmpty())
        pictureDone(true, m_bannerGeneration, false);
}

void HomePage::loadBannerPictures(bool counted)
{
    const HomeProvider *home = HomeProvider::of();
    const QList<AppBanner> banners = home ? home->banners() : QList<AppBanner>{};
    // If the provider's list no longer matches the slide count, nothing is loaded.
    if (banners.size() != m_carousel->slideCount())
        return;
    m_bannersDrawnAt = bannerDrawnSize();
    for (int i = 0; i < banners.size(); ++i)
        ImageLoader::shared().load(
            QUrl(banners[i].image()), m_carousel,
            [this, i, counted, generation = m_bannerGeneration](const QImage &image) {
                // Images for slides replaced since the load started are dropped.
                if (m_carousel->generation() != generation)
                    return;
                if (!image.isNull())
                    m_carousel->setSlideImage(i, image);
                if (counted)
                    pictureDone(true, generation, !image.isNull());
            },
            m_bannersDrawnAt);
}

QSize HomePage::bannerDrawnSize() const
{
    // Before the page is first laid out the window's width bounds the slide.
    const QSizeF slide = m_carousel->testAttribute(Qt::WA_Resized)
        ? m_carousel->slideSize()
        : QSizeF(window()->width(), window()->width() * 9.0 / 16.0);
    return ImageLoader::drawnSize(m_carousel, slide);
}

QSize HomePage::cardDrawnSize() const
{
    const QSizeF cell = m_grid->testAttribute(Qt::WA_Resized)
        ? m_grid->cellSize()
        : QSizeF(window()->width(), window()->width() * 0.75);
    return ImageLoader::drawnSize(m_grid, cell);
}

bool HomePage::eventFilter(QObject *watched, QEvent *event)
{
    // Slides or cards grown well past the size their pictures were decoded
    // for ask for them again, so that no picture is drawn blown up.
    const auto grown = [](QSize now, QSize before) {
        // Only growth by more than kSizeStep in either dimension counts; shrinking never reloads.
        return now.width() > before.width() + ImageLoader::kSizeStep
            || now.height() > before.height() + ImageLoader::kSizeStep;
    };
    if (event->type() == QEvent::Resize) {
        if (watched == m_carousel && m_carousel->slideCount() > 0
            && grown(bannerDrawnSize(), m_bannersDrawnAt))
            loadBannerPictures(false);
        else if (watched == m_grid && !m_grid->cards().isEmpty() && grown(cardDrawnSize(), m_cardsDrawnAt))
            loadCoursePictures(false);
    }
    // The event is still handled by the base class, so the watched widgets get their resizes.
    return QWidget::eventFilter(watched, event);
}

void HomePage::pictureDone(bool banner, int generation, bool loaded)
{
    // A picture of cards or slides that have been replaced since no longer counts.
    int &pending = banner ? m_bannerPicturesPending : m_coursePicturesPending;
    if (generation != (banner ? m_bannerGeneration : m_courseGeneration))
        return;
    // The guard keeps extra calls, such as the one made for an empty list, from pushing the count
    // below zero.
    if (pending > 0) {
        --pending;
        // A picture that could not be had is settled, but not loaded.
        if (loaded)
            ++m_pictureCount;
    }
    if (!picturesPending())
        Q_EMIT picturesSettled();
}

void HomePage::deleteBanner(int index)
{
    // Administrators only; for anyone else a long press does nothing.
    const HomeProvider *home = HomeProvider::of();
    // The index is checked against the provider's current list.
    if (!AuthController::isAdminUser() || !home || index < 0 || index >= home->banners().size())
        return;
    // The id is passed rather than the index, because the list can change before the task runs.
    DetachedTask::start(removeBanner(home->banners().at(index).id()), u"Deleting a banner"_s);
}

QCoro::Task<void> HomePage::removeBanner(QString bannerId)
{
    HomeProvider *home = HomeProvider::of();
    if (!home)
        co_return;
    // The banner is looked up again when the task runs; if the id is missing, nothing is deleted.
    std::optional<AppBanner> banner;
    for (const AppBanner &candidate : home->banners())
        if (candidate.id() == bannerId)
            banner = candidate;
    if (!banner)
        co_return;
    const AppBanner target = *banner;
    try {
        const RespModel<bool> reply = co_await target.delete_();
        // A failed or empty reply is only logged; the page shows nothing.
        if (!reply.details.value_or(false))
            Log::warning(u"Deleting banner "_s + bannerId + u" failed: "_s + reply.message);
    } catch (const std::exception &error) {
        Log::error(u"Deleting banner "_s + bannerId + u" failed: "_s + QString::fromUtf8(error.what()));
    }
    // Banners are reloaded whether the deletion succeeded or not, so the carousel follows what the
    // server holds.
    co_await home->loadBanners();
}

void HomePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void HomePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    relayout();
}

void HomePage::relayout()
{
    const double width = SisePP::width(this);
    m_wide = width > kWideAbove;
    // Wide pages put the head block beside the grid; narrower ones stack it above.
    m_top->setDirection(m_wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // The grid has two columns above kTwoColumnsAbove and one otherwise; setColumns does nothing
    // when the count is unchanged.
    m_grid->setColumns(width > kTwoColumnsAbove ? 2 : 1);
    m_carousel->setViewportFraction(m_wide ? 1.0 : 0.8);
    m_carousel->setCurve(m_wide ? Carousel::emphasizedCurve() : Carousel::fastOutSlowInCurve());
}
