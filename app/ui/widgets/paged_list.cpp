/*
 * Lays out a model's records as cards in a scroll area that builds only what is near the view.
 * measure() turns the viewport width, header, column count and record count into a Geometry.
 * relayout() sets the scroll range from it and places the header, cards and state widgets, while
 * placeCards() keeps in m_cards, by row, only the cards within kKeptLines lines of the view. Rows
 * inserted, resizes, shows, scrolls and downward wheel turns queue a zero-delay check that asks
 * the model for more near the end. Missing cards near the view are built one per event-loop turn
 * by the prebuild timer. Cards and state widgets are viewport children, placed at content position
 * minus the scroll offset.
 */
#include "ui/widgets/paged_list.h"

#include "ui/navigation/sise_pp.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/my_text.h"
#include "ui/widgets/paged_list_spinner.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// Heights reserved for the failure panel and, at the least, for the empty-state area below the
// header; measure() and showState() use both.
constexpr int kFailureHeight = 96;
constexpr int kMinStateHeight = 160;
} // namespace

PagedList::PagedList(PagedListModel *model, CardFactory cards, QWidget *placeholder, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_model(model)
    , m_factory(std::move(cards))
    , m_placeholder(placeholder)
    , m_spinner(new PagedListSpinner(viewport()))
    , m_failure(new QWidget(viewport()))
    , m_failureText(MyText::subtitle(u"Could not reach the service. Check your connection."_s,
                                     {.size = 14, .color = QColor(0x4B, 0x55, 0x63)}))
    , m_retry(new QPushButton(u"Try again"_s))
    , m_pullReset(new QTimer(this))
    , m_prebuild(new QTimer(this))
{
    setObjectName(u"pagedList"_s);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    // An opaque view (it paints its own background) lets a scroll move what is
    // already drawn and paint only the strip it uncovers.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(48);
    // A model that already has a parent keeps its owner; an orphan is deleted with the list.
    if (!m_model->parent())
        m_model->setParent(this);
    // As a viewport child like the cards, the placeholder is owned by the list and moves when the
    // view scrolls.
    m_placeholder->setParent(viewport());
    m_placeholder->setObjectName(u"placeholder"_s);

    m_failure->setObjectName(u"listFailure"_s);
    m_failureText->setAlignment(Qt::AlignCenter);
    m_failureText->setWordWrap(true);
    m_retry->setObjectName(u"retry"_s);
    m_retry->setProperty("variant", u"outlined"_s);
    m_retry->setCursor(Qt::PointingHandCursor);
    // Adding them to this layout reparents the text and button, created without parents, to the
    // failure panel.
    auto *failureColumn = new QVBoxLayout(m_failure);
    failureColumn->setContentsMargins(0, 8, 0, 8);
    failureColumn->setSpacing(8);
    failureColumn->addWidget(m_failureText);
    failureColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    connect(m_retry, &QPushButton::clicked, m_model, &PagedListModel::retry);

    // All three state widgets start hidden; showState() decides which ones appear.
    for (QWidget *state : {static_cast<QWidget *>(m_spinner), m_placeholder, m_failure})
        state->hide();

    // New rows may fill the view and may bring the end into view, so both layout and the fetch
    // check run.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] {
        relayout();
        scheduleFetchCheck();
    });
    // A reset invalidates every row index, so built cards go and the view returns to the top.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        dropCards();
        verticalScrollBar()->setValue(0);
        relayout();
    });
    connect(m_model, &PagedListModel::stateChanged, this, [this] { relayout(); });

    // The desktop's pull-to-refresh.
    for (const QKeySequence &keys : {QKeySequence(QKeySequence::Refresh), QKeySequence(u"Ctrl+R"_s)}) {
        auto *shortcut = new QShortcut(keys, this);
        // With window context, the keys work wherever the focus is in the window.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &PagedList::refresh);
    }
    // A single shot with zero interval gives one prebuild per event-loop turn; prebuildOne
    // restarts it while work remains.
    m_prebuild->setSingleShot(true);
    m_prebuild->setInterval(0);
    connect(m_prebuild, &QTimer::timeout, this, &PagedList::prebuildOne);
    // A pause of 400 ms in wheel travel at the top forgets the pull made so far.
    m_pullReset->setSingleShot(true);
    m_pullReset->setInterval(400);
    connect(m_pullReset, &QTimer::timeout, this, [this] { m_pulled = 0; });
}

void PagedList::setRowHeight(int height)
{
    // Clearing the columns function and the aspect returns relayout() and measure() to one column
    // of fixed-height rows.
    m_columns = nullptr;
    m_aspect = 0;
    m_rowHeight = qMax(1, height);
    rebuildCards();
}

void PagedList::setGrid(Columns columns, double aspect)
{
    m_columns = std::move(columns);
    // A non-positive aspect becomes 1.0, so grid mode stays on and the cells come out square.
    m_aspect = aspect > 0 ? aspect : 1.0;
    rebuildCards();
}

void PagedList::setSpacing(int spacing)
{
    m_spacing = qMax(0, spacing);
    relayout();
}

void PagedList::setHeader(QWidget *header)
{
    // The old header is deleted, not handed back; passing null just removes it.
    delete m_header;
    m_header = header;
    if (m_header) {
        m_header->setParent(viewport());
        m_header->installEventFilter(this);
        m_header->show();
    }
    relayout();
}

void PagedList::setBottomInset(int inset)
{
    m_bottomInset = qMax(0, inset);
    relayout();
}

QList<QWidget *> PagedList::builtCards() const
{
    QList<int> rows = m_cards.keys();
    // QHash keys come in no fixed order, hence the sort.
    std::sort(rows.begin(), rows.end());
    QList<QWidget *> cards;
    for (int row : rows)
        cards.append(m_cards.value(row));
    return cards;
}

void PagedList::refresh()
{
    m_model->refresh();
    Q_EMIT refreshed();
}

void PagedList::rebuildCards()
{
    dropCards();
    relayout();
}

void PagedList::scrollToRow(int row)
{
    const Geometry g = measure();
    const int line = row / qMax(1, m_columnCount);
    const int y = g.top + line * (g.cellHeight + m_spacing);
    verticalScrollBar()->setValue(qMax(0, y - kMargin));
}

void PagedList::dropCards()
{
    // Later, not at once: the card may be the one whose press led here.
    for (QWidget *card : std::as_const(m_cards)) {
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
}

PagedList::Geometry PagedList::measure() const
{
    Geometry g;
    // The cards' band is the viewport less one margin on each side, at least 1 px wide.
    g.width = qMax(1, viewport()->width() - 2 * kMargin);
    if (m_header) {
        g.headerHeight =
            m_header->hasHeightForWidth() ? m_header->heightForWidth(g.width) : m_header->sizeHint().height();
        g.headerHeight = qMax(g.headerHeight, m_header->minimumSizeHint().height());
    }
    g.top = kMargin + (m_header ? g.headerHeight + m_spacing : 0);
    const int columns = m_columnCount;
    // Example: a 968 px band with 3 columns and 12 px spacing gives cells (968 - 24) / 3 = 314 px
    // wide; with aspect 4/3 the height is lround(235.5) = 236.
    g.cellWidth = qMax(1, (g.width - (columns - 1) * m_spacing) / columns);
    g.cellHeight = m_aspect > 0 ? qMax(1, int(std::lround(g.cellWidth / m_aspect))) : m_rowHeight;
    const int count = m_model->rowCount();
    // Rounded-up division: 10 records in 3 columns make 4 lines, and the last line adds no
    // trailing spacing below.
    g.rows = (count + columns - 1) / columns;
    int bottom = g.top + (g.rows > 0 ? g.rows * (g.cellHeight + m_spacing) - m_spacing : 0);
    const PagedListModel::State state = m_model->state();
    if (count == 0) {
        // Room for the spinner or the placeholder below the header.
        int stateHeight = stateHeightBelow(g.top);
        if (state == PagedListModel::State::Failed)
            stateHeight += kFailureHeight;
        bottom = g.top + stateHeight;
    } else if (state == PagedListModel::State::Failed) {
        bottom += m_spacing + kFailureHeight;
    }
    g.contentHeight = bottom + kMargin + m_bottomInset;
    return g;
}

void PagedList::relayout()
{
    // The column count comes from the columns function at the width SisePP::width gives for this
    // widget, and is at least 1. With no function the count is 1.
    const int columns = m_columns ? qMax(1, m_columns(SisePP::width(this))) : 1;
    if (columns != m_columnCount) {
        m_columnCount = columns;
        // Each row's cell depends on the column count, so a change drops every card and the cards
        // are built again at their new cells.
        dropCards();
    }
    const Geometry g = measure();
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    // The range lets the content's bottom reach the viewport's bottom; content shorter than the
    // view does not scroll.
    bar->setRange(0, qMax(0, g.contentHeight - viewport()->height()));
    const int scroll = bar->value();
    if (m_header)
        m_header->setGeometry(kMargin, kMargin - scroll, g.width, g.headerHeight);
    placeCards(g);
    showState();
}

void PagedList::showState()
{
    const Geometry g = measure();
    const int scroll = verticalScrollBar()->value();
    const int count = m_model->rowCount();
    const PagedListModel::State state = m_model->state();
    // Idle with no records counts as a first load too, so the placeholder does not flash before
    // page 1 is asked for. The spinner itself shows only while LoadingFirst.
    const bool first =
        count == 0 && (state == PagedListModel::State::LoadingFirst || state == PagedListModel::State::Idle);
    const bool failed = state == PagedListModel::State::Failed;
    const bool empty = count == 0 && !first;
    const int stateTop = g.top - scroll;
    const int stateHeight = stateHeightBelow(g.top);
    m_spinner->setVisible(first && state == PagedListModel::State::LoadingFirst);
    // The 48 px spinner is centred across the band and sits at the middle of the state area, but
    // never more than 160 px below its top.
    m_spinner->setGeometry(kMargin + (g.width - 48) / 2, stateTop + qMin(stateHeight / 2, 160) - 24, 48, 48);
    m_placeholder->setVisible(empty);
    m_placeholder->setGeometry(kMargin, stateTop, g.width, stateHeight);
    m_failure->setVisible(failed);
    if (failed) {
        const int failureTop =
            count == 0 ? stateTop + stateHeight : g.top + g.rows * (g.cellHeight + m_spacing) - scroll;
        m_failure->setGeometry(kMargin, failureTop, g.width, kFailureHeight);
    }
}

int PagedList::stateHeightBelow(int top) const
{
    // The rest of the view, and never less than the placeholder needs.
    return std::max(
        {kMinStateHeight, m_placeholder->sizeHint().height(), viewport()->height() - top - kMargin});
}

int PagedList::lastRowInView(const Geometry &g) const
{
    const int count = m_model->rowCount();
    if (count == 0)
        return -1;
    const int bottom = verticalScrollBar()->value() + viewport()->height();
    // Example: top 16, 96 px cells with 12 px spacing (stride 108), scroll 0 and a 600 px view
    // give line (600 - 16) / 108 = 5, which is row 5 in one column.
    const int line = (bottom - g.top) / (g.cellHeight + m_spacing);
    // This is the last row of that line, clamped to the records that exist.
    return qBound(-1, (line + 1) * m_columnCount - 1, count - 1);
}

PagedList::Lines PagedList::linesInView(const Geometry &g) const
{
    const int scroll = verticalScrollBar()->value();
    const int stride = g.cellHeight + m_spacing;
    // The last line is clamped to the lines there are, so with no records last is -1 and no line
    // is in view.
    return {qMax(0, (scroll - g.top) / stride),
            qMin(g.rows - 1, (scroll + viewport()->height() - g.top) / stride)};
}

QWidget *PagedList::buildCard(int row, const Geometry &g)
{
    // A card that is already built is only moved. Otherwise the factory makes one, and a null from
    // it leaves the row without a card.
    QWidget *card = m_cards.value(row);
    if (!card) {
        card = m_factory(row);
        if (!card)
            return nullptr;
        card->setParent(viewport());
        m_cards.insert(row, card);
    }
    const int line = row / m_columnCount;
    const int column = row % m_columnCount;
    card->setGeometry(kMargin + column * (g.cellWidth + m_spacing),
                      g.top + line * (g.cellHeight + m_spacing) - verticalScrollBar()->value(), g.cellWidth,
                      g.cellHeight);
    card->show();
    return card;
}

void PagedList::placeCards(const Geometry &g)
{
    const int count = m_model->rowCount();
    const Lines view = linesInView(g);
    // Cards a few lines either side of the view stay built; beyond that they go.
    const int firstKept = qMax(0, view.first - kKeptLines) * m_columnCount;
    const int lastKept = qMin(count - 1, (view.last + kKeptLines + 1) * m_columnCount - 1);
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (it.key() < firstKept || it.key() > lastKept) {
            it.value()->hide();
            it.value()->deleteLater();
            it = m_cards.erase(it);
        } else {
            ++it;
        }
    }
    // Those in view now; those kept, as they are, wherever they are.
    for (int row = view.first * m_columnCount; row <= qMin(count - 1, (view.last + 1) * m_columnCount - 1);
         ++row)
        buildCard(row, g);
    // Every kept card is placed again, since the header or the cell size may have changed since it
    // was built.
    for (auto it = m_cards.constBegin(); it != m_cards.constEnd(); ++it)
        buildCard(it.key(), g);
    // Missing cards within reach are left to the prebuild timer rather than built here.
    if (nextToPrebuild(g) >= 0 && !m_prebuild->isActive())
        m_prebuild->start();
}

int PagedList::nextToPrebuild(const Geometry &g) const
{
    // The nearest missing card within the lines kept, below the view first (the way lists are read).
    const int count = m_model->rowCount();
    const Lines view = linesInView(g);
    for (int distance = 1; distance <= kKeptLines - 1; ++distance) {
        for (int line : {view.last + distance, view.first - distance}) {
            if (line < 0 || line >= g.rows)
                continue;
            for (int row = line * m_columnCount; row < qMin(count, (line + 1) * m_columnCount); ++row)
                if (!m_cards.contains(row))
                    return row;
        }
    }
    return -1;
}

void PagedList::prebuildOne()
{
    // One card per turn of the event loop, so building never holds up a frame.
    const Geometry g = measure();
    const int row = nextToPrebuild(g);
    if (row < 0)
        return;
    buildCard(row, g);
    // The timer restarts only while something is left, so it stops once the nearby lines are
    // complete.
    if (nextToPrebuild(g) >= 0)
        m_prebuild->start();
}

void PagedList::scheduleFetchCheck()
{
    // Many triggers in one event-loop turn make one check, which runs after the layout they
    // caused.
    if (m_fetchCheckQueued)
        return;
    m_fetchCheckQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_fetchCheckQueued = false;
        fetchIfNearEnd();
    });
}

void PagedList::fetchIfNearEnd()
{
    // A hidden list, or a model with nothing more to give, asks for nothing.
    if (!isVisible() || !m_model->canFetchMore())
        return;
    const int count = m_model->rowCount();
    // With no records only Idle asks; in any other state, such as page 1 loading, nothing is
    // asked.
    if (count == 0 && m_model->state() != PagedListModel::State::Idle)
        return;
    // Example: with 20 records, the next page is asked for once row 17 or a later one is in view.
    if (count == 0 || lastRowInView(measure()) >= count - kFetchWithin)
        m_model->fetchMore();
}

void PagedList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
    // A taller view may bring the end into view, hence the fetch check.
    scheduleFetchCheck();
}

void PagedList::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    relayout();
    // m_everShown makes the first-show request happen once; later shows only relayout and check
    // the end.
    if (!m_everShown) {
        m_everShown = true;
        // Page 1 when first shown.
        if (m_model->state() == PagedListModel::State::Idle)
            m_model->fetchMore();
    }
    scheduleFetchCheck();
}

void PagedList::scrollContentsBy(int dx, int dy)
{
    // Everything on the view moves with what is drawn; only new cards need placing.
    viewport()->scroll(dx, dy);
    // Only card placement is redone here; the scroll range and state widgets are not recomputed.
    placeCards(measure());
    scheduleFetchCheck();
}

void PagedList::wheelEvent(QWheelEvent *event)
{
    // Pulling on past the top, as a touch screen would be pulled down, starts again from page 1.
    const int delta = event->angleDelta().y();
    // At the top, upward wheel travel adds up instead of scrolling: three 120-unit notches, each
    // within 400 ms of the last, reach kPullDistance (360) and refresh.
    if (verticalScrollBar()->value() == 0 && delta > 0) {
        m_pulled += delta;
        m_pullReset->start();
        if (m_pulled >= kPullDistance) {
            m_pulled = 0;
            refresh();
        }
        event->accept();
        return;
    }
    // Any other wheel movement cancels a pull in progress.
    m_pulled = 0;
    QAbstractScrollArea::wheelEvent(event);
    // At the end of a list that stays open after an empty page, a further scroll asks again.
    if (delta < 0)
        scheduleFetchCheck();
}

void PagedList::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    // Only the exposed rect is filled; the cards and state widgets paint themselves on top.
    painter.fillRect(event->rect(), AppTheme::pageBackground());
}

bool PagedList::eventFilter(QObject *watched, QEvent *event)
{
    // A header whose content changes (a section that has loaded) moves the cards.
    if (watched == m_header && event->type() == QEvent::LayoutRequest)
        QTimer::singleShot(0, this, [this] { relayout(); });
    return QAbstractScrollArea::eventFilter(watched, event);
}

bool PagedList::viewportEvent(QEvent *event)
{
    // A viewport resize also lays out again, since the viewport can change size without the list
    // doing so, as when the scroll bar appears or goes.
    if (event->type() == QEvent::Resize)
        relayout();
    return QAbstractScrollArea::viewportEvent(event);
}

bool PagedList::buildingAhead() const
{
    // True while the zero-interval prebuild timer is pending, that is, while a missing card near
    // the view remains to be built.
    return m_prebuild->isActive();
}
