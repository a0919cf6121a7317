// The desktop document viewer, loaded from its module as the application
// loads it and driven from the keyboard and its bar: a document made here
// with thirty pages, paging, the page indicator, zoom, find in document, and
// bytes that are not a readable document.

#include "platform/pdf_view.h"
#include "plugins/desktop_module.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {
// Used both to build the document and as the expected page count; the headings number chapters as
// page / 10 + 1, so thirty pages give chapters 1 to 3.
constexpr int kPages = 30;
// Pages (from 0) that mention "eigenvalue"; page 12 twice.
const QList<int> kMatchPages{2, 12, 12, 27};

// Keeps a picture of the viewer when QUENLO_SCREENSHOTS names a folder.
void snap(QWidget *widget, const QString &name)
{
    // Without the variable set, snap returns at once and no test waits on rendering.
    const QString folder = qEnvironmentVariable("QUENLO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    // Pages are rendered in the background: the picture waits for the text on them.
    QImage shot;
    // A picture without text is still kept: it shows what went wrong.
    [[maybe_unused]] const bool rendered = QTest::qWaitFor([&] {
        // Each poll takes a fresh picture, so the one saved is the last attempt whether or not the
        // wait succeeded.
        shot = widget->grab().toImage();
        // Samples every second pixel in both directions, keeping 40 pixels from each edge; one
        // pixel with gray below 60 counts as text. In a 900 by 700 window that scans x from 40 to
        // 858 and y from 40 to 658.
        for (int y = 40; y < shot.height() - 40; y += 2)
            for (int x = 40; x < shot.width() - 40; x += 2)
                if (qGray(shot.pixel(x, y)) < 60)
                    return true;
        // With no dark pixel yet, qWaitFor polls again until its default timeout runs out.
        return false;
    });
    shot.save(QDir(folder).filePath(name + u".png"_s));
}

// Builds a PDF in memory with one page per index: a heading on each, and one "eigenvalue" line for
// each time the page appears in kMatchPages.
QByteArray makeDocument(int pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(u"Linear algebra"_s);
    QPainter painter(&writer);
    QFont font = painter.font();
    font.setPointSize(14);
    painter.setFont(font);
    for (int page = 0; page < pages; ++page) {
        // The writer already stands on its first page, so newPage comes only before the second and
        // later ones; otherwise the document would begin with a blank page and have pages + 1 of
        // them.
        if (page > 0)
            writer.newPage();
        // Page 0 reads "Chapter 1, page 1" and page 12 reads "Chapter 2, page 13".
        painter.drawText(QPointF(600, 800), u"Chapter %1, page %2"_s.arg(page / 10 + 1).arg(page + 1));
        // Match lines start two lines below the heading, 400 units apart. Page 12 is listed twice,
        // so its lines land at 800 + 400 * 2 = 1600 and 800 + 400 * 3 = 2000, and find counts four
        // matches in all.
        int line = 2;
        for (int match : kMatchPages)
            if (match == page)
                painter.drawText(QPointF(600, 800 + 400 * line++), u"The eigenvalue of the matrix"_s);
    }
    // Ending the painter here flushes the whole document into bytes before they are returned; left
    // to the destructors, the document would be finished only after the return value is taken.
    painter.end();
    return bytes;
}
} // namespace

class TstPdfViewModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The module is loaded from this path, so it must be set before the first createPdfView in
        // init.
        DesktopModule::pdfView().setPath(QStringLiteral(QUENLO_PDF_VIEW_MODULE));
        m_document = makeDocument(kPages);
    }

    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(900, 700);
        m_view = DesktopModule::pdfView().createPdfView(m_window.get());
        QVERIFY(m_view);
        // Nothing lays the viewer out, so its widget is sized by hand to fill the window.
        m_view->widget()->setGeometry(m_window->rect());
        m_window->show();
        // Key clicks and grabs need a shown, exposed window, so every test starts only after this
        // wait.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Destroying the window also destroys the viewer, so each test begins with nothing open and
    // m_view reads null.
    void cleanup() { m_window.reset(); }

    void opensADocumentFromMemoryAtItsFirstPageFittingTheWidth()
    {
        QVERIFY(m_view->open(m_document));
        QCOMPARE(m_view->pageCount(), kPages);
        QCOMPARE(m_view->currentPage(), 0);
        // The indicator is one-based while currentPage counts from 0.
        QCOMPARE(indicator(), u"1 / 30"_s);
        QCOMPARE(child<QLabel>(u"pdfZoom"_s)->text(), u"Fit"_s);
        snap(m_window.get(), u"pdf-viewer"_s);
        // The bytes are the viewer's own copy: the caller's may go.
        QByteArray copy = makeDocument(2);
        QVERIFY(m_view->open(copy));
        // The fill comes before the checks, so they show that overwriting the caller's bytes
        // changes nothing on screen.
        copy.fill('x');
        QCOMPARE(m_view->pageCount(), 2);
        QCOMPARE(indicator(), u"1 / 2"_s);
    }

    void pagesWithTheKeyboardAndSaysWhereItIs()
    {
        QVERIFY(m_view->open(m_document));
        QSignalSpy moved(m_view, &PdfView::currentPageChanged);
        QWidget *pages = child<QWidget>(u"pdfPages"_s);
        pages->setFocus();
        QTest::keyClick(pages, Qt::Key_PageDown);
        // QTRY, because the page may change only once the scroll has settled, after the key press
        // returns.
        QTRY_COMPARE(m_view->currentPage(), 1);
        QCOMPARE(indicator(), u"2 / 30"_s);
        QVERIFY(!moved.isEmpty());
        QCOMPARE(moved.last().at(0).toInt(), 1);
        QTest::keyClick(pages, Qt::Key_End);
        QTRY_COMPARE(m_view->currentPage(), kPages - 1);
        QCOMPARE(indicator(), u"30 / 30"_s);
        QTest::keyClick(pages, Qt::Key_PageDown); // stays on the last page
        QCOMPARE(m_view->currentPage(), kPages - 1);
        QTest::keyClick(pages, Qt::Key_PageUp);
        QTRY_COMPARE(m_view->currentPage(), kPages - 2);
        QTest::keyClick(pages, Qt::Key_Home);
        QTRY_COMPARE(m_view->currentPage(), 0);
        QTest::keyClick(pages, Qt::Key_PageUp); // stays on the first page
        QCOMPARE(m_view->currentPage(), 0);
        // The arrows scroll within the page.
        QTest::keyClick(pages, Qt::Key_Down);
        // Scrolling by an arrow from the top of page 0 must not carry the view onto page 1.
        QCOMPARE(m_view->currentPage(), 0);

        m_view->goToPage(14);
        QTRY_COMPARE(m_view->currentPage(), 14);
        QCOMPARE(indicator(), u"15 / 30"_s);
        // An index past the end is clamped to the last page, 29, rather than refused.
        m_view->goToPage(99);
        QTRY_COMPARE(m_view->currentPage(), kPages - 1);
    }

    void zoomsWithTheKeyboardTheWheelAndTheBar()
    {
        QVERIFY(m_view->open(m_document));
        QWidget *pages = child<QWidget>(u"pdfPages"_s);
        // The fitted zoom is never compared with a fixed number, only with the later readings.
        const qreal fitted = pages->property("zoomFactor").toReal();
        pages->setFocus();
        QTest::keyClick(pages, Qt::Key_Plus, Qt::ControlModifier);
        const qreal zoomed = pages->property("zoomFactor").toReal();
        QVERIFY(zoomed > fitted);
        QVERIFY(child<QLabel>(u"pdfZoom"_s)->text().endsWith(u'%'));
        QTest::keyClick(pages, Qt::Key_Minus, Qt::ControlModifier);
        QVERIFY(pages->property("zoomFactor").toReal() < zoomed);

        // The wheel event is sent to the scroll area's viewport, found by Qt's own object name,
        // because that is where QAbstractScrollArea takes wheel events.
        QWidget *viewport = pages->findChild<QWidget *>(u"qt_scrollarea_viewport"_s);
        QVERIFY(viewport);
        const qreal before = pages->property("zoomFactor").toReal();
        // A vertical delta of 120 is one notch up; with Control held it must zoom in rather than
        // scroll.
        QWheelEvent wheel(QPointF(100, 100), viewport->mapToGlobal(QPointF(100, 100)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
        QVERIFY(pages->property("zoomFactor").toReal() > before);

        // Control+0 goes back to fitting the width, as the fit-width button does below.
        QTest::keyClick(pages, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(child<QLabel>(u"pdfZoom"_s)->text(), u"Fit"_s);
        QTest::mouseClick(child<QToolButton>(u"pdfZoomIn"_s), Qt::LeftButton);
        QVERIFY(child<QLabel>(u"pdfZoom"_s)->text().endsWith(u'%'));
        QTest::mouseClick(child<QToolButton>(u"pdfFitWidth"_s), Qt::LeftButton);
        QCOMPARE(child<QLabel>(u"pdfZoom"_s)->text(), u"Fit"_s);
    }

    void findsEveryMatchAndStepsThroughThem()
    {
        QVERIFY(m_view->open(m_document));
        QWidget *pages = child<QWidget>(u"pdfPages"_s);
        auto *bar = child<QWidget>(u"pdfFindBar"_s);
        QVERIFY(bar->isHidden());
        pages->setFocus();
        QTest::keyClick(pages, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(bar->isVisible());
        auto *field = child<QLineEdit>(u"pdfFindField"_s);
        // QTRY: focus may reach the field after the key event that showed the bar.
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, u"eigenvalue"_s);
        auto *count = child<QLabel>(u"pdfFindCount"_s);
        // The first match is shown as soon as it is found; the count grows to all of them.
        QTRY_COMPARE(count->text(), u"1 of 4"_s);
        QTRY_COMPARE(m_view->currentPage(), kMatchPages[0]);
        // The count changes as soon as Return is handled, while the page follows later; matches 2
        // and 3 are both on page 12.
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(count->text(), u"2 of 4"_s);
        QTRY_COMPARE(m_view->currentPage(), kMatchPages[1]);
        snap(m_window.get(), u"pdf-viewer-find"_s);
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(count->text(), u"4 of 4"_s);
        QTRY_COMPARE(m_view->currentPage(), kMatchPages[3]);
        QTest::keyClick(field, Qt::Key_Return); // wraps to the first
        QCOMPARE(count->text(), u"1 of 4"_s);
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier); // and back to the last
        QCOMPARE(count->text(), u"4 of 4"_s);
        // The previous button from match 4 goes to 3, with no wrap.
        QTest::mouseClick(child<QToolButton>(u"pdfFindPrevious"_s), Qt::LeftButton);
        QCOMPARE(count->text(), u"3 of 4"_s);

        field->clear();
        QTest::keyClicks(field, u"nowhere to be found"_s);
        // A new term starts a new search whose result arrives later, hence QTRY.
        QTRY_COMPARE(count->text(), u"No matches"_s);
        QVERIFY(!child<QToolButton>(u"pdfFindNext"_s)->isEnabled());
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(bar->isHidden());
    }

    void bytesThatAreNotAReadableDocumentAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("text") << QByteArray("Service Unavailable");
        QTest::newRow("web page") << QByteArray("<!doctype html><html><body>Not found</body></html>");
        QTest::newRow("cut short") << makeDocument(3).left(400);
        QTest::newRow("only the header") << QByteArray("%PDF-1.4\n");
    }

    void bytesThatAreNotAReadableDocumentAreRefused()
    {
        QFETCH(QByteArray, bytes);
        // A good document is open first, so the test shows that a refused one also clears what was
        // shown.
        QVERIFY(m_view->open(m_document));
        QVERIFY(!m_view->open(bytes));
        // What was shown before goes: the view shows nothing.
        QCOMPARE(m_view->pageCount(), 0);
        QCOMPARE(m_view->currentPage(), 0);
        QCOMPARE(indicator(), QString());
        // With nothing open, neither goToPage nor End moves currentPage off 0.
        m_view->goToPage(3);
        QTest::keyClick(child<QWidget>(u"pdfPages"_s), Qt::Key_End);
        QCOMPARE(m_view->currentPage(), 0);
        // After a refusal the viewer still opens the same document with all thirty pages.
        QVERIFY(m_view->open(m_document));
        QCOMPARE(m_view->pageCount(), kPages);
    }

private:
    // Finds a child by object name inside the viewer's widget; callers use the result at once, so
    // a missing child ends the run through qFatal.
    template<typename Widget>
    Widget *child(const QString &name) const
    {
        auto *found = m_view->widget()->findChild<Widget *>(name);
        if (!found)
            qFatal("no child %s", qPrintable(name));
        return found;
    }

    QString indicator() const { return child<QLabel>(u"pdfPageIndicator"_s)->text(); }

    QByteArray m_document;
    std::unique_ptr<QWidget> m_window;
    // QPointer, so m_view reads null once cleanup has destroyed the viewer along with its window.
    QPointer<PdfView> m_view;
};

QTEST_MAIN(TstPdfViewModule)
#include "tst_pdf_view_module.moc"
