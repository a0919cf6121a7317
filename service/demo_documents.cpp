/*
 * Turns a DemoDocument into an A4 PDF. writeDemoPdf sets up the writer and a painter; PageComposer
 * then draws the title page and, for each section, a fresh page with a header and a page number.
 * PageComposer keeps one running vertical position, m_y, which place and code advance and newPage
 * resets, so blocks flow down the page and break onto the next when they would cross the bottom
 * limit. The painter's font and pen are shared state, so each block sets its own before drawing.
 */
#include "demo_documents.h"

#include <QFile>
#include <QFont>
#include <QLinearGradient>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

using namespace Qt::StringLiterals;

namespace {

// Page geometry in points: the writer runs at 72 dpi so one unit is one point.
constexpr qreal pageWidth = 595;
constexpr qreal pageHeight = 842;
constexpr qreal margin = 56;
// Top of the body text, just below the header rule drawn at 62.
constexpr qreal contentTop = 92;
// Lowest point body text may reach, 778, which leaves room for the page number at 794.
constexpr qreal contentBottom = pageHeight - 64;
// 483 points wide once both 56-point margins are removed.
constexpr qreal contentWidth = pageWidth - 2 * margin;

QFont font(qreal points, int weight = QFont::Normal, bool mono = false)
{
    QFont f(mono ? u"DejaVu Sans Mono"_s : u"DejaVu Sans"_s);
    f.setStyleHint(mono ? QFont::Monospace : QFont::SansSerif);
    f.setPointSizeF(points);
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

class PageComposer
{
public:
    PageComposer(QPdfWriter &writer, QPainter &painter, const DemoDocument &document)
        : m_writer(writer)
        , m_painter(painter)
        , m_document(document)
    {}

    void titlePage()
    {
        QPainter &p = m_painter;
        QLinearGradient band(0, 0, pageWidth, 320);
        band.setColorAt(0, m_document.accent);
        band.setColorAt(1, m_document.accent.darker(160));
        p.fillRect(QRectF(0, 0, pageWidth, 320), band);
        p.setPen(QColor(255, 255, 255, 200));
        p.setFont(font(11, QFont::Bold));
        p.drawText(QRectF(margin, 60, contentWidth, 20), Qt::AlignLeft, m_document.kind.toUpper());
        p.setPen(Qt::white);
        p.setFont(font(26, QFont::Bold));
        const QRectF titleRect =
            p.boundingRect(QRectF(margin, 0, contentWidth, 1000), Qt::TextWordWrap, m_document.title);
        // The title is first measured with an unlimited height, then placed so its bottom always
        // sits at 220, 30 points above the subtitle. A title of height h therefore starts at 220 −
        // h, and extra lines grow upward into the band.
        p.drawText(QRectF(margin, 260 - titleRect.height() - 40, contentWidth, titleRect.height()),
                   Qt::TextWordWrap, m_document.title);
        p.setFont(font(13));
        p.drawText(QRectF(margin, 250, contentWidth, 50), Qt::TextWordWrap, m_document.subtitle);

        qreal y = 370;
        p.setPen(QColor(0x26, 0x32, 0x38));
        p.setFont(font(12));
        for (const QString &line : m_document.details) {
            const QRectF r = p.boundingRect(QRectF(margin, y, contentWidth, 1000), Qt::TextWordWrap, line);
            p.drawText(r, Qt::TextWordWrap, line);
            y += r.height() + 10;
        }
        p.setPen(QColor(0x78, 0x90, 0x9c));
        p.setFont(font(9));
        p.drawText(QRectF(margin, pageHeight - 60, contentWidth, 20), Qt::AlignLeft,
                   u"Quenlo demo catalogue · prepared for study use"_s);
    }

    void section(const DemoSection &s)
    {
        newPage();
        QPainter &p = m_painter;
        p.setFont(font(17, QFont::Bold));
        p.setPen(m_document.accent.darker(120));
        place(s.heading, Qt::TextWordWrap, 0, 14);
        for (const QString &block : s.blocks) {
            if (block.startsWith(u"- "_s))
                bullet(block.mid(2));
            else if (block.startsWith(u"> "_s))
                code(block.mid(2));
            else
                paragraph(block);
        }
    }

private:
    void newPage()
    {
        m_writer.newPage();
        ++m_page;
        QPainter &p = m_painter;
        p.setPen(QPen(m_document.accent, 2));
        p.drawLine(QPointF(margin, 62), QPointF(pageWidth - margin, 62));
        p.setPen(QColor(0x60, 0x7d, 0x8b));
        p.setFont(font(9));
        p.drawText(QRectF(margin, 44, contentWidth, 14), Qt::AlignLeft, m_document.title);
        p.drawText(QRectF(margin, pageHeight - 48, contentWidth, 14), Qt::AlignRight,
                   u"Page %1"_s.arg(m_page));
        m_y = contentTop;
    }

    // Places text at the current position, starting a new page first when it
    // would run past the bottom margin. Returns the rectangle used.
    QRectF place(const QString &text, int flags, qreal indent, qreal spaceAfter)
    {
        QPainter &p = m_painter;
        // The box is 10000 points tall at y 0 only so the wrapped height can be measured; the real
        // top comes from m_y below.
        const QRectF bounds(margin + indent, 0, contentWidth - indent, 10000);
        QRectF r = p.boundingRect(bounds, flags, text);
        if (m_y + r.height() > contentBottom) {
            // newPage leaves its small grey header font and pen on the painter, so the caller's
            // settings are saved here and restored before the text is drawn.
            const QFont keepFont = p.font();
            const QPen keepPen = p.pen();
            newPage();
            p.setFont(keepFont);
            p.setPen(keepPen);
        }
        r.moveTop(m_y);
        p.drawText(r, flags, text);
        m_y += r.height() + spaceAfter;
        return r;
    }

    void paragraph(const QString &text)
    {
        m_painter.setFont(font(11));
        m_painter.setPen(QColor(0x21, 0x21, 0x21));
        place(text, Qt::TextWordWrap, 0, 10);
    }

    void bullet(const QString &text)
    {
        m_painter.setFont(font(11));
        m_painter.setPen(QColor(0x21, 0x21, 0x21));
        const QRectF r = place(text, Qt::TextWordWrap, 16, 6);
        m_painter.setPen(m_document.accent);
        // The marker is drawn after place so that it uses the returned rectangle, which already
        // sits on the new page if place broke the page.
        m_painter.drawText(QRectF(margin, r.top(), 14, r.height()), Qt::AlignLeft | Qt::AlignTop, u"•"_s);
    }

    void code(const QString &text)
    {
        QPainter &p = m_painter;
        p.setFont(font(9.5, QFont::Normal, true));
        // Measured 20 points narrower than the content width, matching the 10-point side insets
        // the text gets inside the box.
        const QRectF measured =
            p.boundingRect(QRectF(margin + 10, 0, contentWidth - 20, 10000), Qt::TextWordWrap, text);
        // A code box is never split. If the box plus its 12 points of padding would pass the
        // bottom limit, it moves whole to a new page, and the font is set again below because
        // newPage leaves a different one.
        if (m_y + measured.height() + 12 > contentBottom)
            newPage();
        const QRectF box(margin, m_y, contentWidth, measured.height() + 12);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xf1, 0xf3, 0xf4));
        p.drawRoundedRect(box, 4, 4);
        p.setFont(font(9.5, QFont::Normal, true));
        p.setPen(QColor(0x26, 0x32, 0x38));
        p.drawText(box.adjusted(10, 6, -10, -6), Qt::TextWordWrap, text);
        m_y += box.height() + 10;
    }

    QPdfWriter &m_writer;
    QPainter &m_painter;
    const DemoDocument &m_document;
    int m_page = 1;
    qreal m_y = contentTop;
};

} // namespace

bool writeDemoPdf(const QString &path, const DemoDocument &document)
{
    {
        // The writer and painter live in this inner scope, so both are destroyed, closing the
        // file, before its size is checked.
        QPdfWriter writer(path);
        // At 72 dpi one device unit is one point, matching the geometry constants; zero margins
        // put the origin at the paper's corner.
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        writer.setTitle(document.title);
        writer.setCreator(u"Quenlo"_s);
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        painter.setRenderHint(QPainter::Antialiasing);
        PageComposer composer(writer, painter, document);
        composer.titlePage();
        for (const DemoSection &section : document.sections)
            composer.section(section);
        if (!painter.end())
            return false;
    }
    QFile written(path);
    return written.exists() && written.size() > 0;
}
