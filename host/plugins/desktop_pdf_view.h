#pragma once

// The desktop's document viewer on Qt PDF. Built into its own module
// (data/pdf_view.so), loaded the first time a page shows a document, so the
// renderer costs nothing at start-up.
//
// The document is read from memory; the view scrolls through all pages
// continuously and renders only those in sight. Keys: PgUp/PgDn one page,
// Home/End the first and last page, the arrows scroll, Ctrl + and Ctrl −
// (or Ctrl and the wheel) zoom, Ctrl+0 fits the width again, Ctrl+F finds.

#include "platform/pdf_view.h"

#include <QBuffer>
#include <QByteArray>
#include <QPointer>

class DesktopPdfFindBar;
class QKeyEvent;
class QLabel;
class QPdfDocument;
class QPdfView;
class QToolButton;

class DesktopPdfView : public PdfView
{
    Q_OBJECT
public:
    // The viewer's widget is made inside parent; this object lives inside that widget.
    static DesktopPdfView *create(QWidget *parent);
    ~DesktopPdfView() override;

    QWidget *widget() const override;
    bool open(const QByteArray &bytes) override;
    int pageCount() const override;
    int currentPage() const override;
    void goToPage(int page) override;

    // The zoom steps Ctrl + and Ctrl − move between; fit width is the default.
    void zoomIn();
    void zoomOut();
    void fitWidth();
    qreal zoomFactor() const;
    bool fitsWidth() const;

    DesktopPdfFindBar *findBar() const { return m_findBar; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit DesktopPdfView(QWidget *container);
    void setZoom(qreal factor);
    void showPageIndicator();
    bool handleKey(const QKeyEvent *event);

    QPointer<QWidget> m_container;
    QPointer<QPdfView> m_view;
    QPdfDocument *m_document;
    QPointer<DesktopPdfFindBar> m_findBar;
    QLabel *m_pageIndicator;
    QLabel *m_zoomLabel;
    QByteArray m_bytes;
    QBuffer m_buffer;
};
