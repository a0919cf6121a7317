#pragma once

// A document viewer embedded in a page: shows one PDF held in memory, with
// continuous scrolling, zoom, a page indicator, keyboard paging and find in
// document. Made only when a page shows a document, since the renderer is a
// library of its own.

#include "platform/platform_export.h"

#include <QByteArray>
#include <QObject>

class QWidget;

class QUENLO_PLATFORM_EXPORT PdfView : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // What draws the document; a child of the widget the view was made for.
    virtual QWidget *widget() const = 0;
    // Shows the document; false when the bytes are not a readable PDF (the
    // view then shows nothing and the caller says why).
    virtual bool open(const QByteArray &bytes) = 0;
    virtual int pageCount() const = 0;
    // The page at the top of the view, counted from 0.
    virtual int currentPage() const = 0;
    // Scrolls so that the page (from 0) starts at the top of the view.
    virtual void goToPage(int page) = 0;

Q_SIGNALS:
    void currentPageChanged(int page);
};
