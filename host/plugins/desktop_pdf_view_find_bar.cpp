/*
 * Runs the find bar: each edit of the field sets the trimmed text as the search string of a
 * QPdfSearchModel, which reports matches as rows while it searches. Enter, Shift+Enter and the
 * arrow buttons step an index through those rows, and each step moves the navigator (shared with
 * the view, not owned) to the match's page and location at the current zoom. m_current is the
 * match shown; it is reset to -1 whenever the search string or document changes, and showCount
 * rewrites the label and button states after every such change. The bar starts hidden: open shows
 * it, and dismiss hides it and gives focus back to the parent.
 */
#include "plugins/desktop_pdf_view_find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPdfPageNavigator>
#include <QPdfSearchModel>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The child widgets are made without a parent; adding them to the row layout below reparents them
// to this bar, which then deletes them with itself.
DesktopPdfFindBar::DesktopPdfFindBar(QPdfDocument *document, QPdfPageNavigator *navigator, QWidget *parent)
    : QWidget(parent)
    , m_model(new QPdfSearchModel(this))
    , m_navigator(navigator)
    , m_field(new QLineEdit)
    , m_count(new QLabel)
    , m_previous(new QToolButton)
    , m_next(new QToolButton)
{
    setObjectName(u"pdfFindBar"_s);
    setAttribute(Qt::WA_StyledBackground);
    m_model->setDocument(document);

    m_field->setObjectName(u"pdfFindField"_s);
    m_field->setPlaceholderText(u"Find in document"_s);
    m_field->setClearButtonEnabled(true);
    // The filter lets eventFilter take Esc and Enter before the line edit handles them.
    m_field->installEventFilter(this);
    m_count->setObjectName(u"pdfFindCount"_s);
    m_count->setMinimumWidth(90);
    m_previous->setObjectName(u"pdfFindPrevious"_s);
    m_previous->setArrowType(Qt::UpArrow);
    m_previous->setToolTip(u"Previous match (Shift+Enter)"_s);
    m_next->setObjectName(u"pdfFindNext"_s);
    m_next->setArrowType(Qt::DownArrow);
    m_next->setToolTip(u"Next match (Enter)"_s);
    auto *closeButton = new QToolButton;
    closeButton->setObjectName(u"pdfFindClose"_s);
    closeButton->setText(u"✕"_s);
    closeButton->setToolTip(u"Close (Esc)"_s);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->addWidget(m_field, 1);
    row->addWidget(m_count);
    row->addWidget(m_previous);
    row->addWidget(m_next);
    row->addWidget(closeButton);

    // Every edit searches again, so clearing the field clears the search string and empties the
    // count label.
    connect(m_field, &QLineEdit::textChanged, this, &DesktopPdfFindBar::search);
    connect(m_previous, &QToolButton::clicked, this, &DesktopPdfFindBar::previous);
    connect(m_next, &QToolButton::clicked, this, &DesktopPdfFindBar::next);
    connect(closeButton, &QToolButton::clicked, this, &DesktopPdfFindBar::dismiss);
    // The model searches a few pages at a time; the first match is shown as soon as it is found.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] {
        // Only the first batch that brings matches jumps; later batches leave alone a match the
        // user has already stepped to.
        if (m_current < 0 && matchCount() > 0)
            showMatch(0);
        showCount();
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, &DesktopPdfFindBar::showCount);
    showCount();
    hide();
}

void DesktopPdfFindBar::open()
{
    show();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void DesktopPdfFindBar::dismiss()
{
    hide();
    // Focus goes back to the parent so its keys work again once the bar is hidden.
    if (parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
}

void DesktopPdfFindBar::setText(const QString &text)
{
    m_field->setText(text);
}

void DesktopPdfFindBar::setDocument(QPdfDocument *document)
{
    // Reset before the model changes, so currentMatchPage never reads an index from the old
    // document's results.
    m_current = -1;
    m_model->setDocument(document);
    showCount();
}

int DesktopPdfFindBar::matchCount() const
{
    // The root index gives the number of matches found so far; it grows while the search runs.
    return m_model->rowCount({});
}

int DesktopPdfFindBar::currentMatchPage() const
{
    // The range check returns -1 both when nothing is shown and when m_current is beyond the rows
    // the model now has.
    return m_current >= 0 && m_current < matchCount() ? m_model->resultAtIndex(m_current).page() : -1;
}

void DesktopPdfFindBar::next()
{
    const int count = matchCount();
    // Wraps: with 7 matches, index 6 goes to 0, and -1 (none shown) also goes to 0.
    if (count > 0)
        showMatch((m_current + 1) % count);
}

void DesktopPdfFindBar::previous()
{
    const int count = matchCount();
    // From 0 or from -1 it wraps to the last match: with 7 matches, index 6.
    if (count > 0)
        showMatch(m_current <= 0 ? count - 1 : m_current - 1);
}

void DesktopPdfFindBar::search(const QString &text)
{
    m_current = -1;
    // Trimming matches showCount's test, so a field of only spaces counts as no search.
    m_model->setSearchString(text.trimmed());
    showCount();
}

void DesktopPdfFindBar::showMatch(int index)
{
    m_current = index;
    const QPdfLink match = m_model->resultAtIndex(index);
    // An invalid result still becomes the current index, but the view does not move.
    if (match.isValid())
        m_navigator->jump(match.page(), match.location(), m_navigator->currentZoom());
    showCount();
}

void DesktopPdfFindBar::showCount()
{
    const int count = matchCount();
    const bool searching = !m_field->text().trimmed().isEmpty();
    // With 3 matches and none shown the label reads "3 matches"; after next() it reads "1 of 3".
    if (!searching)
        m_count->clear();
    else if (count == 0)
        m_count->setText(u"No matches"_s);
    else if (m_current < 0)
        m_count->setText(count == 1 ? u"1 match"_s : u"%1 matches"_s.arg(count));
    else
        m_count->setText(u"%1 of %2"_s.arg(m_current + 1).arg(count));
    // Both step buttons are off while nothing is found.
    m_previous->setEnabled(count > 0);
    m_next->setEnabled(count > 0);
}

bool DesktopPdfFindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            dismiss();
            // Returning true consumes the key, so the line edit never sees it.
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ShiftModifier)
                previous();
            else
                next();
            return true;
        }
    }
    // Every other event takes the usual path.
    return QWidget::eventFilter(watched, event);
}
