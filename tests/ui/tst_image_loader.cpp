// The shared picture loader against pictures served by a real qn-service:
// sizes as decoded, pictures decoded at the size they are drawn (on a screen
// of twice the density, as this suite runs), pictures too large for the
// screen, and every way a picture can fail to arrive.

#include "core/net/network_policy.h"
#include "fixtures/qn_service.h"
#include "fixtures/scripted_responder.h"
#include "ui/widgets/drawn_picture.h"
#include "ui/widgets/image_loader.h"

#include <QApplication>
#include <QBuffer>
#include <QCoroTask>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// What one load handed back, once it has.
struct Arrival
{
    std::optional<QImage> image;
};

std::shared_ptr<Arrival> fetch(const QUrl &url, QObject *receiver, QSize drawnAt = {})
{
    auto arrival = std::make_shared<Arrival>();
    ImageLoader::shared().load(
        url, receiver, [arrival](const QImage &image) { arrival->image = image; }, drawnAt);
    return arrival;
}

QByteArray encoded(const QSize &size, const char *format)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(0x30, 0x70, 0xC5));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

} // namespace

class TstImageLoader : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_cache;
    QnServiceProcess m_service;

    QUrl serve(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_service.mediaDir() + u"/"_s + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return QUrl(m_service.uploadsUrl() + name);
    }

    QUrl servePicture(const QString &name, const QSize &size, const char *format = "PNG")
    {
        return serve(name, encoded(size, format));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_cache.isValid());
        ImageLoader::setCacheDirectory(m_cache.path());
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
    }

    void picturesArriveWithinTheScreensBound_data()
    {
        QTest::addColumn<QSize>("served");
        QTest::addColumn<QSize>("decoded");
        QTest::newRow("card picture") << QSize(640, 480) << QSize(640, 480);
        QTest::newRow("exactly the bound") << QSize(1920, 1080) << QSize(1920, 1080);
        QTest::newRow("camera picture") << QSize(4000, 3000) << QSize(1920, 1440);
        QTest::newRow("tall scan") << QSize(1000, 5000) << QSize(384, 1920);
    }

    // Large pictures are scaled while decoding and keep their proportions.
    void picturesArriveWithinTheScreensBound()
    {
        QFETCH(QSize, served);
        QFETCH(QSize, decoded);
        const QUrl url = servePicture(
            QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-') + u".png"_s, served);
        QVERIFY(url.isValid());
        QObject receiver;
        const auto arrival = fetch(url, &receiver);
        QTRY_VERIFY(arrival->image.has_value());
        QCOMPARE(arrival->image->size(), decoded);
        // The second request is served from memory, at once.
        const auto again = fetch(url, &receiver);
        QVERIFY(again->image.has_value());
        QCOMPARE(again->image->size(), decoded);
    }

    void picturesAreDecodedAtTheirDrawnSize_data()
    {
        QTest::addColumn<QSize>("served");
        QTest::addColumn<QSize>("drawn");
        QTest::addColumn<QSize>("decoded");
        // Drawn sizes are rounded up to the loader's 64-pixel step, so 640 × 360 asks for 640 × 384.
        QTest::newRow("banner photo on a slide") << QSize(1920, 1080) << QSize(640, 360) << QSize(682, 384);
        QTest::newRow("photo on a card") << QSize(1600, 1200) << QSize(500, 375) << QSize(512, 384);
        // Never scaled up: the tile scales it when drawing.
        QTest::newRow("small picture") << QSize(300, 200) << QSize(640, 480) << QSize(300, 200);
        // Covering the tile needs the whole height: only the screen's bound applies.
        QTest::newRow("panorama") << QSize(3000, 400) << QSize(640, 480) << QSize(1920, 256);
    }

    // Decoded just large enough to cover the tile, proportions kept, however it is encoded.
    void picturesAreDecodedAtTheirDrawnSize()
    {
        QFETCH(QSize, served);
        QFETCH(QSize, drawn);
        QFETCH(QSize, decoded);
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        for (const char *format : {"JPG", "PNG"}) {
            const QUrl url =
                servePicture(tag + u"."_s + QString::fromLatin1(format).toLower(), served, format);
            QObject receiver;
            const auto arrival = fetch(url, &receiver, drawn);
            QTRY_VERIFY(arrival->image.has_value());
            QCOMPARE(arrival->image->size(), decoded);
        }
    }

    // On a screen of twice the density a slide's picture is decoded at twice
    // the slide's size: sharp there, yet far from the served picture's size.
    void highDensityTilesGetSharpPictures()
    {
        const QUrl url = servePicture(u"dense-banner.jpg"_s, QSize(2400, 1350), "JPG");
        QWidget slide;
        slide.resize(400, 225);
        QCOMPARE(slide.devicePixelRatioF(), 2.0);
        QObject receiver;
        const auto arrival = fetch(url, &receiver, ImageLoader::drawnSize(&slide, slide.size()));
        QTRY_VERIFY(arrival->image.has_value());
        QVERIFY2(arrival->image->width() >= 800 && arrival->image->height() >= 450,
                 qPrintable(u"%1 x %2"_s.arg(arrival->image->width()).arg(arrival->image->height())));
        QVERIFY(arrival->image->width() < 1200);
    }

    // A widget's picture waits for the widget's first size, is decoded to
    // cover it at the screen's density, and is asked for again only when the
    // widget grows well past that size.
    void widgetsAskForTheSizeTheyAreLaidOutAt()
    {
        const QUrl url = servePicture(u"card-photo.jpg"_s, QSize(2400, 1800), "JPG");
        QWidget card;
        auto *picture = new DrawnPicture(&card);
        QList<QSize> arrived;
        connect(picture, &DrawnPicture::arrived, this,
                [&arrived](const QImage &image) { arrived.append(image.size()); });
        picture->setUrl(url);
        QVERIFY(picture->requestedAt().isEmpty());

        card.resize(300, 200);
        QVERIFY(picture->requestedAt().isEmpty()); // hidden: the size is not final yet
        card.show();
        QCOMPARE(picture->requestedAt(), QSize(600, 400));
        QTRY_COMPARE(arrived.size(), 1);
        const QSize first = picture->image().size();
        QVERIFY2(first.width() >= 600 && first.height() >= 400 && first.width() < 1200,
                 qPrintable(u"%1 x %2"_s.arg(first.width()).arg(first.height())));

        // A few pixels more reuse it; twice as large asks for a larger copy.
        card.resize(320, 210);
        QCOMPARE(picture->requestedAt(), QSize(600, 400));
        card.resize(600, 400);
        QCOMPARE(picture->requestedAt(), QSize(1200, 800));
        QTRY_COMPARE(arrived.size(), 2);
        QVERIFY(picture->image().width() >= 1200 && picture->image().height() >= 800);
        card.resize(200, 100);
        QCOMPARE(picture->requestedAt(), QSize(1200, 800));
        QVERIFY(picture->image().width() >= 1200);
    }

    // Tiles of several sizes asking for one picture share its transfer; each
    // size is decoded once and then answered from memory.
    void sizesOfOnePictureShareItsTransfer()
    {
        ScriptedResponder host;
        QVERIFY(host.start());
        host.respondAlways(
            ScriptedResponder::Reply::text(200, encoded(QSize(1280, 720), "JPG"), "image/jpeg"));
        const QUrl url(u"http://127.0.0.1:%1/pictures/banner.jpg"_s.arg(host.port()));
        QObject receiver;
        const auto small = fetch(url, &receiver, QSize(320, 180));
        const auto large = fetch(url, &receiver, QSize(640, 360));
        const auto whole = fetch(url, &receiver);
        QTRY_VERIFY(small->image.has_value() && large->image.has_value() && whole->image.has_value());
        QCOMPARE(host.requests().size(), 1);
        QCOMPARE(small->image->size(), QSize(341, 192));
        QCOMPARE(large->image->size(), QSize(682, 384));
        QCOMPARE(whole->image->size(), QSize(1280, 720));
        const auto again = fetch(url, &receiver, QSize(320, 180));
        QVERIFY(again->image.has_value());
        QCOMPARE(again->image->size(), QSize(341, 192));
        QCOMPARE(host.requests().size(), 1);
    }

    void failuresArriveAsNullPictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not a picture") << u"broken.png"_s << QByteArray("\x89PNG\r\n\x1a\n not really", 20);
        QTest::newRow("empty file") << u"empty.png"_s << QByteArray();
        QTest::newRow("missing") << QString() << QByteArray();
    }

    void failuresArriveAsNullPictures()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QUrl url =
            name.isEmpty() ? QUrl(m_service.uploadsUrl() + u"no-such-picture.png"_s) : serve(name, bytes);
        QObject receiver;
        const auto arrival = fetch(url, &receiver);
        QTRY_VERIFY(arrival->image.has_value());
        QVERIFY(arrival->image->isNull());
    }

    // Only web addresses are fetched; the rest answer at once.
    void unusableAddressesAnswerAtOnce()
    {
        QObject receiver;
        const QUrl unusable[] = {QUrl(), QUrl(u"http://"_s), QUrl(u"ftp://127.0.0.1/a.png"_s),
                                 QUrl::fromLocalFile(m_service.mediaDir() + u"/shared.png"_s)};
        for (const QUrl &url : unusable) {
            const auto arrival = fetch(url, &receiver);
            QVERIFY(arrival->image.has_value());
            QVERIFY(arrival->image->isNull());
        }
    }

    // A host that trickles a picture is given up at the deadline like one
    // that never answers; the request introduces itself as the policy says.
    void aTricklingHostGivesANullPicture()
    {
        NetworkPolicy::Limits limits;
        limits.pictureDeadline = std::chrono::milliseconds(500);
        NetworkPolicy::setLimits(limits);
        ScriptedResponder host;
        QVERIFY(host.start());
        host.respondAlways(ScriptedResponder::Reply::trickle("image/png", QByteArray(4096, 'p'), 50));

        QObject receiver;
        const auto arrival =
            fetch(QUrl(u"http://127.0.0.1:%1/pictures/slow.png"_s.arg(host.port())), &receiver);
        QTRY_VERIFY(arrival->image.has_value());
        QVERIFY(arrival->image->isNull());
        QCOMPARE(host.requests().size(), 1);
        QCOMPARE(host.requests().constFirst().header("user-agent"), NetworkPolicy::userAgent());
        NetworkPolicy::setLimits(NetworkPolicy::Limits{});
    }

    // Tiles asking for one picture share its transfer; a tile that went
    // away meanwhile is not called.
    void waitersShareOneTransfer()
    {
        const QUrl url = servePicture(u"shared.png"_s, QSize(300, 200));
        QObject first;
        auto gone = std::make_unique<QObject>();
        const auto a = fetch(url, &first);
        const auto b = fetch(url, gone.get());
        gone.reset();
        QTRY_VERIFY(a->image.has_value());
        QCOMPARE(a->image->size(), QSize(300, 200));
        QVERIFY(!b->image.has_value());
    }
};

int main(int argc, char **argv)
{
    // Every widget here draws at twice its size, as on a high-density screen.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication application(argc, argv);
    TstImageLoader test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_image_loader.moc"
