/*
 * Shows a PDF held in memory in a QPdfView, with a find bar above and a light toolbar below for
 * find, page indicator and zoom, all inside a container that widget() returns. open copies the
 * bytes into m_bytes behind m_buffer so the document reads them from memory. Page jumps and zoom
 * steps go through the view's page navigator, and each page or zoom change refreshes the toolbar
 * labels. An event filter maps key presses on the view or find bar, and Ctrl-wheel on the
 * viewport, to the same actions.
 */
#include "plugins/desktop_pdf_view.h"

#include "plugins/desktop_pdf_view_find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// Zoom levels in ascending order; zoomIn and zoomOut move the current factor to the next level
// beyond it.
constexpr std::array kZoomSteps{0.25, 0.33, 0.5,  0.67, 0.75, 0.9, 1.0, 1.1,
                                1.25, 1.5,  1.75, 2.0,  2.5,  3.0, 4.0};

QToolButton *barButton(const QString &name, const QString &text, const QString &tip)
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tip);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    return button;
}
} // namespace

DesktopPdfView *DesktopPdfView::create(QWidget *parent)
{
    auto *container = new QWidget(parent);
    container->setObjectName(u"pdfViewer"_s);
    return new DesktopPdfView(container);
}

DesktopPdfView::DesktopPdfView(QWidget *container)
    : PdfView(container)
    , m_container(container)
    , m_view(new QPdfView)
    , m_document(new QPdfDocument(this))
    , m_findBar(new DesktopPdfFindBar(m_document, m_view->pageNavigator(), container))
    , m_pageIndicator(new QLabel)
    , m_zoomLabel(new QLabel)
{
    m_view->setObjectName(u"pdfPages"_s);
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_view->setPageSpacing(12);
    m_view->setDocumentMargins(QMargins(12, 12, 12, 12));
    m_view->setFocusPolicy(Qt::StrongFocus);
    // The view and the find bar are watched for keys, and the viewport for wheel events, which
    // arrive there rather than at the scroll area.
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    m_findBar->installEventFilter(this);

    m_pageIndicator->setObjectName(u"pdfPageIndicator"_s);
    m_zoomLabel->setObjectName(u"pdfZoom"_s);
    m_zoomLabel->setMinimumWidth(44);
    m_zoomLabel->setAlignment(Qt::AlignCenter);
    auto *find = barButton(u"pdfFind"_s, u"Find"_s, u"Find in document (Ctrl+F)"_s);
    auto *zoomOutButton = barButton(u"pdfZoomOut"_s, u"−"_s, u"Zoom out (Ctrl+−)"_s);
    auto *zoomInButton = barButton(u"pdfZoomIn"_s, u"+"_s, u"Zoom in (Ctrl++)"_s);
    auto *fitButton = barButton(u"pdfFitWidth"_s, u"Fit width"_s, u"Fit the page width (Ctrl+0)"_s);
    connect(find, &QToolButton::clicked, m_findBar, &DesktopPdfFindBar::open);
    connect(zoomOutButton, &QToolButton::clicked, this, &DesktopPdfView::zoomOut);
    connect(zoomInButton, &QToolButton::clicked, this, &DesktopPdfView::zoomIn);
    connect(fitButton, &QToolButton::clicked, this, &DesktopPdfView::fitWidth);

    auto *bar = new QWidget;
    bar->setObjectName(u"pdfBar"_s);
    // The application's palette is made for dark buttons; the bar is light.
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(u"#pdfBar { background: #F3F6F9; border-top: 1px solid #DDE3EA; }"
                       " #pdfBar QToolButton, #pdfBar QLabel { color: #1F2937; background: transparent;"
                       " border: none; border-radius: 4px; padding: 4px 8px; }"
                       " #pdfBar QToolButton:hover { background: rgba(0, 0, 0, 0.07); }"_s);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 2, 8, 2);
    barRow->addWidget(find);
    barRow->addStretch(1);
    barRow->addWidget(m_pageIndicator);
    barRow->addStretch(1);
    barRow->addWidget(zoomOutButton);
    barRow->addWidget(m_zoomLabel);
    barRow->addWidget(zoomInButton);
    barRow->addWidget(fitButton);

    auto *column = new QVBoxLayout(container);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_findBar);
    column->addWidget(m_view, 1);
    column->addWidget(bar);
    // Focus given to the container passes to the page view, so the keyboard shortcuts work as soon
    // as the container is focused.
    container->setFocusProxy(m_view);

    connect(m_view->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this, [this](int page) {
        showPageIndicator();
        Q_EMIT currentPageChanged(page);
    });
    connect(m_view, &QPdfView::zoomFactorChanged, this, [this] { showPageIndicator(); });
    connect(m_view, &QPdfView::zoomModeChanged, this, [this] { showPageIndicator(); });
    showPageIndicator();
}

DesktopPdfView::~DesktopPdfView()
{
    // The container's widgets go after this object and its document: they
    // let go of the document first, so none of them hears it close.
    if (m_view)
        m_view->setDocument(nullptr);
    if (m_findBar)
        m_findBar->setDocument(nullptr);
}

QWidget *DesktopPdfView::widget() const
{
    return m_container;
}

bool DesktopPdfView::open(const QByteArray &bytes)
{
    m_findBar->setText(QString());
    // The old document is detached from the view before it is closed and its bytes are replaced.
    m_view->setDocument(nullptr);
    m_document->close();
    m_buffer.close();
    // The bytes are kept in a member because the document goes on reading pages from the buffer
    // after this call returns.
    m_bytes = bytes;
    m_buffer.setBuffer(&m_bytes);
    // A buffer is read at once: the document is ready, or failed, when load() returns.
    if (!m_bytes.isEmpty() && m_buffer.open(QIODevice::ReadOnly))
        m_document->load(&m_buffer);
    // A document that loads with zero pages counts as unreadable. On failure everything is
    // emptied, so pageCount() gives 0 and the labels clear.
    const bool readable = m_document->status() == QPdfDocument::Status::Ready && m_document->pageCount() > 0;
    if (!readable) {
        m_document->close();
        m_buffer.close();
        m_bytes.clear();
        showPageIndicator();
        return false;
    }
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_view->setDocument(m_document);
    m_view->verticalScrollBar()->setValue(0);
    showPageIndicator();
    return true;
}

int DesktopPdfView::pageCount() const
{
    // The document is attached to the view only after a successful open, so a view without one
    // reports 0 pages.
    return m_view->document() ? m_document->pageCount() : 0;
}

int DesktopPdfView::currentPage() const
{
    return pageCount() > 0 ? m_view->pageNavigator()->currentPage() : 0;
}

void DesktopPdfView::goToPage(int page)
{
    const int count = pageCount();
    if (count == 0)
        return;
    // With 5 pages, goToPage(7) jumps to page 4 and goToPage(-1) to page 0; with no pages nothing
    // happens.
    page = std::clamp(page, 0, count - 1);
    m_view->pageNavigator()->jump(page, QPointF(), m_view->pageNavigator()->currentZoom());
}

qreal DesktopPdfView::zoomFactor() const
{
    return m_view->zoomFactor();
}

bool DesktopPdfView::fitsWidth() const
{
    return m_view->zoomMode() == QPdfView::ZoomMode::FitToWidth;
}

void DesktopPdfView::zoomIn()
{
    const qreal now = zoomFactor();
    // The 0.01 margin skips a level equal to the current factor, so zoomIn at 1.0 picks 1.1. A
    // fitted factor of 1.37 goes to 1.5, and anything from 4.0 up stays at 4.0.
    const auto step =
        std::find_if(kZoomSteps.begin(), kZoomSteps.end(), [now](double s) { return s > now + 0.01; });
    setZoom(step == kZoomSteps.end() ? kZoomSteps.back() : *step);
}

void DesktopPdfView::zoomOut()
{
    const qreal now = zoomFactor();
    const auto step =
        std::find_if(kZoomSteps.rbegin(), kZoomSteps.rend(), [now](double s) { return s < now - 0.01; });
    setZoom(step == kZoomSteps.rend() ? kZoomSteps.front() : *step);
}

void DesktopPdfView::fitWidth()
{
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
}

void DesktopPdfView::setZoom(qreal factor)
{
    // Zooming keeps the page in sight that was in sight.
    const int page = currentPage();
    // Leaving fit-width mode makes the zoom label show a percentage; the page captured above is
    // jumped to again at the new factor.
    m_view->setZoomMode(QPdfView::ZoomMode::Custom);
    m_view->setZoomFactor(factor);
    if (pageCount() > 0)
        m_view->pageNavigator()->jump(page, QPointF(), factor);
}

void DesktopPdfView::showPageIndicator()
{
    const int count = pageCount();
    // Pages are counted from 0 inside and shown from 1, so index 2 of 10 reads "3 / 10". A factor
    // of 1.25 reads "125%".
    m_pageIndicator->setText(count > 0 ? u"%1 / %2"_s.arg(currentPage() + 1).arg(count) : QString());
    m_zoomLabel->setText(fitsWidth() ? u"Fit"_s : u"%1%"_s.arg(std::lround(zoomFactor() * 100)));
}

bool DesktopPdfView::handleKey(const QKeyEvent *event)
{
    // The keypad modifier is masked off, so the keypad's plus and minus act as the plain keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // Ctrl+Shift is accepted as well, so a plus typed with Shift still zooms in.
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
        switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            zoomIn();
            return true;
        case Qt::Key_Minus:
            zoomOut();
            return true;
        case Qt::Key_0:
            fitWidth();
            return true;
        case Qt::Key_F:
            m_findBar->open();
            return true;
        default:
            return false;
        }
    }
    if (modifiers != Qt::NoModifier)
        return false;
    // Navigation keys act only without modifiers. End with no document asks for page -1, which
    // goToPage ignores because the count is 0.
    switch (event->key()) {
    case Qt::Key_PageDown:
        goToPage(currentPage() + 1);
        return true;
    case Qt::Key_PageUp:
        goToPage(currentPage() - 1);
        return true;
    case Qt::Key_Home:
        goToPage(0);
        return true;
    case Qt::Key_End:
        goToPage(pageCount() - 1);
        return true;
    case Qt::Key_F3:
        m_findBar->next();
        return true;
    default:
        return false;
    }
}

bool DesktopPdfView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_view || watched == m_findBar)) {
        if (handleKey(static_cast<QKeyEvent *>(event)))
            return true;
    } else if (event->type() == QEvent::Wheel && m_view && watched == m_view->viewport()) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            if (wheel->angleDelta().y() > 0)
                zoomIn();
            else if (wheel->angleDelta().y() < 0)
                zoomOut();
            // A Ctrl-wheel is consumed even without a vertical delta, so the pages never scroll
            // while Ctrl is held.
            return true;
        }
    }
    return PdfView::eventFilter(watched, event);
}

extern "C" Q_DECL_EXPORT PdfView *quenlo_create_pdf_view(QWidget *parent)
{
    return DesktopPdfView::create(parent);
}
