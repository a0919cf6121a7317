#pragma once

// The first page of the home shell: the tagline, the course search, the
// banner carousel, the grid of courses and the mock-test tile. Everything it
// draws comes from HomeProvider at the moment of drawing; it keeps only the
// search text. Wider than 1000 the head block and the grid stand side by
// side; the grid has two columns wider than 720.

#include "core/models/course.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>
#include <QWidget>

class BusyVeil;
class Carousel;
class CourseGrid;
class MockTestTile;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class HomePage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWideAbove = 1000;
    static constexpr int kTwoColumnsAbove = 720;

    explicit HomePage(QWidget *parent = nullptr);

    QLabel *tagline() const { return m_tagline; }
    QLineEdit *searchBox() const { return m_search; }
    Carousel *carousel() const { return m_carousel; }
    CourseGrid *courseGrid() const { return m_grid; }
    MockTestTile *mockTestTile() const { return m_tile; }
    bool wideLayout() const { return m_wide; }
    // The names of the course cards shown, in order.
    QStringList shownCourseNames() const;
    bool refreshing() const { return m_refreshing; }
    // The quiet line shown when the catalogue could not be had at all, with its "Try again".
    QWidget *unreachableNotice() const { return m_unreachable; }
    QPushButton *tryAgainButton() const { return m_tryAgain; }
    bool serverUnreachable() const;
    // Whether pictures of the cards or slides shown are still on their way.
    bool picturesPending() const { return m_coursePicturesPending + m_bannerPicturesPending > 0; }
    // The pictures of cards and slides that arrived; those that failed do not count.
    int pictureCount() const { return m_pictureCount; }

    // The courses whose name holds the search text, ignoring case, in order.
    static QList<Course> matching(const QList<Course> &courses, const QString &search);

    // Pull-to-refresh: reloads the catalogue state.
    QCoro::Task<void> refresh();
    // Asks for the configuration again when it never came, then reloads.
    QCoro::Task<void> tryAgain();

Q_SIGNALS:
    // Every picture of the cards and slides shown has arrived or failed.
    void picturesSettled();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void redraw();
    void relayout();
    void showCourses();
    void showBanners();
    // Pictures are decoded at the size they are drawn at (in device pixels);
    // when the page grows past it they are asked for again at the new size.
    QSize bannerDrawnSize() const;
    QSize cardDrawnSize() const;
    void loadBannerPictures(bool counted);
    void loadCoursePictures(bool counted);
    void pictureDone(bool banner, int generation, bool loaded);
    void deleteBanner(int index);
    QCoro::Task<void> removeBanner(QString bannerId);

    QLabel *m_tagline;
    QLineEdit *m_search;
    Carousel *m_carousel;
    CourseGrid *m_grid;
    MockTestTile *m_tile;
    QBoxLayout *m_top;
    QWidget *m_unreachable;
    QPushButton *m_tryAgain;
    BusyVeil *m_veil;
    // Whether a load has come to an end since the page was made.
    bool m_loadEnded = false;
    bool m_wasLoading = false;
    bool m_wide = false;
    bool m_refreshing = false;
    // What the grid and the carousel show, so a notification that changes neither leaves them alone.
    QStringList m_shownCourseKeys;
    QStringList m_shownBannerKeys;
    int m_bannerGeneration = 0;
    int m_courseGeneration = 0;
    int m_coursePicturesPending = 0;
    int m_bannerPicturesPending = 0;
    int m_pictureCount = 0;
    QSize m_bannersDrawnAt;
    QSize m_cardsDrawnAt;
};
