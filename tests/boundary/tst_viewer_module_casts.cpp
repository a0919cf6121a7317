// The document viewer and the video player come from modules of their own,
// loaded on first use. The objects they make are their interfaces inside a
// binary built as data/app.so is and inside the host, and each module exports
// nothing but its entry (boundary_exports_*).

#include "boundary/viewer_probe.h"
#include "platform/pdf_view.h"
#include "platform/video_player.h"
#include "plugins/desktop_module.h"

#include <QLibrary>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

class TstViewerModuleCasts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_probeLibrary.setFileName(QStringLiteral(QUENLO_VIEWER_PROBE));
        QVERIFY2(m_probeLibrary.load(), qPrintable(m_probeLibrary.errorString()));
        m_probe = reinterpret_cast<QuenloViewerProbe>(m_probeLibrary.resolve(QUENLO_VIEWER_PROBE_ENTRY));
        QVERIFY(m_probe);
    }

    // Runs first: nothing is loaded yet.
    void aModuleThatCannotBeLoadedMakesNothingUntilItIsFound()
    {
        QTemporaryDir empty;
        DesktopModule &module = DesktopModule::videoPlayer();
        module.setPath(module.defaultPath(empty.path()));
        QWidget parent;
        QCOMPARE(module.createVideoPlayer(&parent), nullptr);
        QCOMPARE(module.createVideoPlayer(&parent), nullptr);
        module.setPath(QStringLiteral(QUENLO_VIDEO_PLAYER_MODULE));
        QVERIFY(module.createVideoPlayer(&parent));
        DesktopModule::pdfView().setPath(QStringLiteral(QUENLO_PDF_VIEW_MODULE));
    }

    void aDocumentViewerIsAPdfViewInsideTheApplication()
    {
        QWidget parent;
        PdfView *made = DesktopModule::pdfView().createPdfView(&parent);
        QVERIFY(made);
        const QuenloViewerProbeCasts inside = m_probe(made);
        QVERIFY(inside.pdfView);
        QVERIFY(!inside.videoPlayer);
        QCOMPARE(qobject_cast<PdfView *>(static_cast<QObject *>(made)), made);
        // The viewer's widget lives in the parent and takes the viewer with it.
        QCOMPARE(made->widget()->parentWidget(), &parent);
    }

    void aVideoPlayerIsAVideoPlayerInsideTheApplication()
    {
        QWidget parent;
        VideoPlayer *made = DesktopModule::videoPlayer().createVideoPlayer(&parent);
        QVERIFY(made);
        const QuenloViewerProbeCasts inside = m_probe(made);
        QVERIFY(inside.videoPlayer);
        QVERIFY(!inside.pdfView);
        QCOMPARE(qobject_cast<VideoPlayer *>(static_cast<QObject *>(made)), made);
        QCOMPARE(made->widget()->parentWidget(), &parent);
    }

    void aPlainObjectIsNeither()
    {
        QObject plain;
        const QuenloViewerProbeCasts inside = m_probe(&plain);
        QVERIFY(!inside.pdfView);
        QVERIFY(!inside.videoPlayer);
    }

private:
    QLibrary m_probeLibrary;
    QuenloViewerProbe m_probe = nullptr;
};

QTEST_MAIN(TstViewerModuleCasts)
#include "tst_viewer_module_casts.moc"
