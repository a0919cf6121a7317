// Sharing on the desktop: a link goes to the clipboard and a downloaded file
// is saved as a copy where the user chooses, each followed by a short notice
// over the window; a cancelled save writes nothing and says nothing.

#include "plugins/desktop_share_service.h"

#include <QApplication>
#include <QClipboard>
#include <QCoroTask>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TstLibraryShare : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(800, 600);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // The service gets the window, and notice() and openDialog() look for its notice and
        // dialog among the window's children, so the window must exist and be exposed first.
        m_share = std::make_unique<DesktopShareService>(m_window.get());
    }

    void cleanup()
    {
        // The service is released before the window it was given, so it never outlives that
        // widget.
        m_share.reset();
        m_window.reset();
    }

    void aLinkIsCopiedWithANoticeThatGoesByItself()
    {
        const QString link = u"https://media.example/notes/graph%20theory.pdf"_s;
        QCoro::waitFor(m_share->shareText(link));
        QCOMPARE(QApplication::clipboard()->text(), link);
        QLabel *shown = notice();
        QVERIFY(shown && shown->isVisible());
        QCOMPARE(shown->text(), u"Copied to the clipboard"_s);
        // The picture is taken only when QUENLO_SCREENSHOTS names a folder, while the first notice
        // is still showing.
        if (const QString folder = qEnvironmentVariable("QUENLO_SCREENSHOTS"); !folder.isEmpty())
            m_window->grab().save(folder + u"/share-notice.png"_s);
        // A second share replaces the notice rather than stacking another.
        QCoro::waitFor(m_share->shareText(link));
        QCOMPARE(m_window->findChildren<QLabel *>(u"shareNotice"_s).size(), 1);
        // The wait allows the notice's own lifetime, kNoticeMs, plus two seconds of slack before
        // the missing label counts as a failure.
        QTRY_VERIFY_WITH_TIMEOUT(!notice(), DesktopShareService::kNoticeMs + 2000);
    }

    void aFileIsSavedAsACopyWhereTheUserChooses()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(u"graphs.pdf"_s);
        // The 27-byte phrase repeated 4000 times makes a 108,000-byte source that the copy must
        // match byte for byte.
        const QByteArray bytes = QByteArray("%PDF-1.4 a downloaded note ").repeated(4000);
        writeFile(source, bytes);
        const QString chosen = dir.filePath(u"Graph theory, my copy.pdf"_s);

        // The task stays pending while the dialog is open, so the test drives the dialog first and
        // only then waits on the task.
        QCoro::Task<void> sharing = m_share->shareFile(source, u"../../Graph theory.pdf"_s);
        QFileDialog *dialog = openDialog();
        QVERIFY(dialog);
        // The suggested name is offered as a name only, inside the documents folder.
        QVERIFY(!dialog->selectedFiles().constFirst().contains(u".."_s));
        QVERIFY(dialog->selectedFiles().constFirst().endsWith(u"/Graph theory.pdf"_s));
        dialog->selectFile(chosen);
        QTest::keyClick(dialog, Qt::Key_Return);
        QCoro::waitFor(std::move(sharing));

        QFile copy(chosen);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), bytes);
        // The source still existing shows the file was copied, not moved.
        QVERIFY(QFile::exists(source));
        QVERIFY(notice());
        // The notice names only the chosen file, not its folder.
        QCOMPARE(notice()->text(), u"Saved a copy as Graph theory, my copy.pdf"_s);
    }

    void aCancelledSaveWritesNothingAndSaysNothing()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(u"graphs.pdf"_s);
        writeFile(source, "%PDF-1.4");
        QCoro::Task<void> sharing = m_share->shareFile(source, u"graphs.pdf"_s);
        QFileDialog *dialog = openDialog();
        QVERIFY(dialog);
        // A path is chosen before Escape, so a missing file proves the cancel discarded it.
        dialog->selectFile(dir.filePath(u"never.pdf"_s));
        QTest::keyClick(dialog, Qt::Key_Escape);
        QCoro::waitFor(std::move(sharing));
        QVERIFY(!QFile::exists(dir.filePath(u"never.pdf"_s)));
        QVERIFY(!notice());
    }

private:
    // Returns null when no notice is present, which the vanishing and cancelled cases rely on.
    QLabel *notice() const { return m_window->findChild<QLabel *>(u"shareNotice"_s); }

    QFileDialog *openDialog() const
    {
        QFileDialog *dialog = nullptr;
        // Keeps polling until a dialog child is found and visible; if that never happens within
        // the wait, the result is null.
        const bool shown = QTest::qWaitFor(
            [&] { return (dialog = m_window->findChild<QFileDialog *>()) && dialog->isVisible(); });
        return shown ? dialog : nullptr;
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<DesktopShareService> m_share;
};

QTEST_MAIN(TstLibraryShare)
#include "tst_library_share.moc"
