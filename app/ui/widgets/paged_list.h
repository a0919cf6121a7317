#pragma once

// The one paged list of the application: cards of a PagedListModel's records
// in a list or a grid, below an optional header that scrolls with them. It
// asks for page 1 when first shown and for the next page when the user
// scrolls to within kFetchWithin cards of the end. Only the cards in view
// (and a row either side) exist as widgets, so a list of thousands scrolls
// as lightly as one of ten.
//
// While page 1 loads a spinner stands below the header; an empty list shows
// its placeholder; a request that got no answer shows a short message with
// "Try again" (below the placeholder, or after the last card). F5, Ctrl+R or
// pulling past the top with the wheel start again from page 1.
//
//   auto *list = PagedList::of<Department>(model, [](const Department &d) { return new DepartmentCard(d); },
//                                          new NoDataWidget(NoDataWidget::Kind::Departments));
//   list->setGrid([](double width) { return width > 1000 ? 3 : 1; }, 4.0 / 3.0);

#include "ui/widgets/paged_list_model.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QPointer>

#include <functional>

class PagedListSpinner;
class QLabel;
class QPushButton;
class QTimer;

class PagedList : public QAbstractScrollArea
{
    Q_OBJECT
public:
    // The next page is asked for once one of the last kFetchWithin cards is in view.
    static constexpr int kFetchWithin = 3;
    // Wheel travel past the top, in eighths of a degree, that counts as a pull.
    static constexpr int kPullDistance = 360;
    static constexpr int kMargin = 16;
    // Lines of cards kept built either side of the view; the nearer ones are built ahead while idle.
    static constexpr int kKeptLines = 4;

    using CardFactory = std::function<QWidget *(int row)>;
    // The number of columns for a window width.
    using Columns = std::function<int(double windowWidth)>;

    // Takes over the model (when it has no parent) and the placeholder.
    PagedList(PagedListModel *model, CardFactory cards, QWidget *placeholder, QWidget *parent = nullptr);

    template<typename T>
    static PagedList *of(PagedRecords<T> *model, std::function<QWidget *(const T &record)> card,
                         QWidget *placeholder, QWidget *parent = nullptr)
    {
        return new PagedList(
            model, [model, card = std::move(card)](int row) { return card(model->record(row)); }, placeholder,
            parent);
    }

    // One card a row, each this tall (the default layout, 96 px).
    void setRowHeight(int height);
    // Cards in columns, each cell width:height = aspect.
    void setGrid(Columns columns, double aspect);
    void setSpacing(int spacing);
    // A widget above the cards that scrolls with them; the list takes it over.
    void setHeader(QWidget *header);
    // Space kept free below the last card (for a floating button).
    void setBottomInset(int inset);

    PagedListModel *model() const { return m_model; }
    QWidget *header() const { return m_header; }
    QWidget *placeholder() const { return m_placeholder; }
    PagedListSpinner *spinner() const { return m_spinner; }
    QWidget *failure() const { return m_failure; }
    QPushButton *retryButton() const { return m_retry; }
    int columns() const { return m_columnCount; }
    // The card of a row, when it is built (in view or next to it).
    QWidget *card(int row) const { return m_cards.value(row); }
    // The cards built, in row order.
    QList<QWidget *> builtCards() const;
    // Whether cards near the view are still to be built ahead.
    bool buildingAhead() const;

    // Pull-to-refresh: every page goes and page 1 is asked for again.
    void refresh();
    // Builds the cards in view again, for a change the cards draw (such as the administrator flag).
    void rebuildCards();
    // Scrolls so that the row is in view.
    void scrollToRow(int row);

Q_SIGNALS:
    void refreshed();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Geometry
    {
        int width = 0; // of the cards' band
        int headerHeight = 0;
        int top = 0; // of the first card, in content coordinates
        int cellWidth = 0;
        int cellHeight = 0;
        int rows = 0;
        int contentHeight = 0;
    };
    Geometry measure() const;
    void relayout();
    // The first and last lines of cards in view.
    struct Lines
    {
        int first = 0;
        int last = -1;
    };
    Lines linesInView(const Geometry &g) const;
    void placeCards(const Geometry &g);
    QWidget *buildCard(int row, const Geometry &g);
    int nextToPrebuild(const Geometry &g) const;
    void prebuildOne();
    void scheduleFetchCheck();
    void fetchIfNearEnd();
    void dropCards();
    void showState();
    int lastRowInView(const Geometry &g) const;
    int stateHeightBelow(int top) const;

    PagedListModel *m_model;
    CardFactory m_factory;
    QWidget *m_header = nullptr;
    QWidget *m_placeholder;
    PagedListSpinner *m_spinner;
    QWidget *m_failure;
    QLabel *m_failureText;
    QPushButton *m_retry;
    QTimer *m_pullReset;
    QTimer *m_prebuild;
    QHash<int, QWidget *> m_cards;
    Columns m_columns;
    double m_aspect = 0;
    int m_rowHeight = 96;
    int m_spacing = 12;
    int m_bottomInset = 0;
    int m_columnCount = 1;
    int m_pulled = 0;
    bool m_fetchCheckQueued = false;
    bool m_everShown = false;
};
