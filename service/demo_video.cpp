/*
 * Draws a five-second animated lecture slide with Qt and encodes it to a file through GStreamer.
 * writeDemoVideo initialises GStreamer, takes the first pipeline description that parses, points
 * its file sink at the path, and then runPipeline feeds the appsrc named "frames". Each frame
 * comes from a SlideRenderer, which paints the unchanging background once and copies it for every
 * frame. While feeding frames, runPipeline watches the bus for end of stream or an error, all
 * within a twenty-second deadline. Whatever the outcome, the pipeline is set back to NULL, and on
 * failure the partial file is removed.
 */
#include "demo_video.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <array>
#include <chrono>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <memory>
#include <system_error>

using namespace Qt::StringLiterals;

namespace {

// These must match the caps string in pipelineDescriptions (640x360, framerate 30/1), and
// frameBytes in runPipeline assumes them too.
constexpr int frameWidth = 640;
constexpr int frameHeight = 360;
constexpr int framesPerSecond = 30;
// 150 frames at 30 fps make five seconds, which the "00:05" clock and the progress bar assume; the
// audio branch's 250 buffers of 960 samples at 48 kHz also come to 240000 samples, five seconds.
constexpr int frameCount = 150;
constexpr guint64 nanosecondsPerSecond = 1000000000ULL;
constexpr auto pipelineDeadline = std::chrono::seconds(20);
// How many frames may wait in the source's queue: enough to keep the encoder
// busy, small enough that memory stays flat.
constexpr guint64 queuedFramesLimit = 4;

// Elements and buses are GstObjects released with gst_object_unref, while messages are mini
// objects that need gst_message_unref, hence one overload per type.
struct GstObjectDeleter
{
    void operator()(GstElement *e) const { gst_object_unref(e); }
    void operator()(GstBus *b) const { gst_object_unref(b); }
    void operator()(GstMessage *m) const { gst_message_unref(m); }
};
using ElementPtr = std::unique_ptr<GstElement, GstObjectDeleter>;
using BusPtr = std::unique_ptr<GstBus, GstObjectDeleter>;
using MessagePtr = std::unique_ptr<GstMessage, GstObjectDeleter>;

// The audio branch is a nicety: when its encoder is missing the video is made without it.
constexpr std::array<const char *, 2> pipelineDescriptions{
    "appsrc name=frames format=time caps=video/x-raw,format=BGRx,width=640,height=360,framerate=30/1 "
    "! videoconvert ! vp8enc deadline=1 cpu-used=8 ! queue ! webmmux name=mux ! filesink name=sink "
    "audiotestsrc wave=ticks volume=0.3 num-buffers=250 samplesperbuffer=960 "
    "! audio/x-raw,rate=48000,channels=1 ! audioconvert ! opusenc ! queue ! mux.",
    "appsrc name=frames format=time caps=video/x-raw,format=BGRx,width=640,height=360,framerate=30/1 "
    "! videoconvert ! vp8enc deadline=1 cpu-used=8 ! queue ! webmmux ! filesink name=sink",
};

// Used only on what gst_parse_launch returned, which for these multi-element descriptions is a
// pipeline and therefore a bin.
GstBin *asBin(GstElement *e)
{
    return reinterpret_cast<GstBin *>(e);
}

// The style hint lets Qt fall back to another sans-serif face when DejaVu Sans is not installed.
QFont slideFont(int pixels, int weight)
{
    QFont font(u"DejaVu Sans"_s);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

class SlideRenderer
{
public:
    // Paints everything that never changes: the gradient, a faint grid every 32 pixels, the label,
    // the title wrapped within 576x80 pixels and the subtitle.
    SlideRenderer(const QString &title, const QString &subtitle)
        : m_background(frameWidth, frameHeight, QImage::Format_RGB32)
    {
        QPainter p(&m_background);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, frameWidth, frameHeight);
        g.setColorAt(0, QColor(0x0f, 0x20, 0x27));
        g.setColorAt(1, QColor(0x20, 0x3a, 0x43));
        p.fillRect(m_background.rect(), g);
        p.setPen(QPen(QColor(255, 255, 255, 14), 1));
        for (int x = 0; x < frameWidth; x += 32)
            p.drawLine(x, 0, x, frameHeight);
        for (int y = 0; y < frameHeight; y += 32)
            p.drawLine(0, y, frameWidth, y);
        p.setPen(QColor(0xff, 0xb3, 0x00));
        p.setFont(slideFont(13, QFont::Bold));
        p.drawText(QRect(32, 24, 400, 20), Qt::AlignLeft, u"RECORDED CLASS"_s);
        p.setPen(Qt::white);
        p.setFont(slideFont(30, QFont::Bold));
        p.drawText(QRect(32, 46, 576, 80), Qt::AlignLeft | Qt::TextWordWrap, title);
        p.setPen(QColor(255, 255, 255, 190));
        p.setFont(slideFont(16, QFont::Normal));
        p.drawText(QRect(32, 128, 576, 24), Qt::AlignLeft, subtitle);
    }

    QImage frame(int index) const
    {
        QImage image = m_background.copy();
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const double seconds = static_cast<double>(index) / framesPerSecond;

        // One list node appears per second, linked to the one before it.
        const int shown = qMin(5, index / framesPerSecond + 1);
        // shown is index / 30 + 1, capped at 5: frame 45 shows two nodes, and frames 120 to 149
        // show all five.
        for (int i = 0; i < shown; ++i) {
            // Boxes are 80 wide and start 116 apart, leaving a 36-pixel gap for the arrow; the
            // fifth box ends at x 584, inside the 640-pixel frame.
            const QRectF box(40 + i * 116, 196, 80, 52);
            if (i > 0) {
                p.setPen(QPen(QColor(0x80, 0xde, 0xea), 3));
                p.drawLine(QPointF(box.left() - 36, box.center().y()),
                           QPointF(box.left() - 4, box.center().y()));
                p.drawLine(QPointF(box.left() - 12, box.center().y() - 7),
                           QPointF(box.left() - 4, box.center().y()));
                p.drawLine(QPointF(box.left() - 12, box.center().y() + 7),
                           QPointF(box.left() - 4, box.center().y()));
            }
            p.setPen(QPen(QColor(0x00, 0xac, 0xc1), 2));
            p.setBrush(QColor(0x00, 0x60, 0x64));
            p.drawRoundedRect(box, 8, 8);
            p.setPen(Qt::white);
            p.setFont(slideFont(20, QFont::Bold));
            p.drawText(box, Qt::AlignCenter, QString::number((i + 1) * 10));
        }

        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawRoundedRect(QRectF(32, 318, 576, 8), 4, 4);
        p.setBrush(QColor(0xff, 0xb3, 0x00));
        // The filled width grows as 576 * (index + 1) / 150: 3.84 pixels at frame 0 and the full
        // 576 at frame 149.
        p.drawRoundedRect(QRectF(32, 318, 576.0 * (index + 1) / frameCount, 8), 4, 4);

        p.setPen(Qt::white);
        p.setFont(slideFont(16, QFont::Bold));
        // Seconds are printed four wide, with one decimal and zero padding: frame 45 gives
        // "00:01.5 / 00:05", and frame 149 (4.97 s) rounds to "00:05.0".
        p.drawText(QRect(440, 286, 168, 24), Qt::AlignRight,
                   u"00:%1 / 00:05"_s.arg(seconds, 4, 'f', 1, QLatin1Char('0')));
        // Finishes painting before the image is returned, so no painter is still attached to it.
        p.end();
        return image;
    }

private:
    QImage m_background;
};

// Frees both the GError and the debug string and keeps only the message, or a fixed text when the
// message carries no error.
std::string messageError(GstMessage *message)
{
    GError *err = nullptr;
    gchar *debug = nullptr;
    gst_message_parse_error(message, &err, &debug);
    std::string text = err != nullptr ? err->message : "unknown pipeline error";
    g_clear_error(&err);
    g_free(debug);
    return text;
}

bool pushFrame(GstAppSrc *source, const SlideRenderer &renderer, int index)
{
    // Format_RGB32 stores each pixel as 0xffRRGGBB, which on little-endian hosts is the byte order
    // B, G, R, x that the BGRx caps expect; 640 * 4 bytes per row gives 921600 bytes with no row
    // padding.
    const QImage image = renderer.frame(index);
    const auto bytes = static_cast<gsize>(image.sizeInBytes());
    GstBuffer *buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
    if (buffer == nullptr)
        return false;
    gst_buffer_fill(buffer, 0, image.constBits(), bytes);
    // The scaled division avoids overflow: frame 45 gets pts 1500000000 ns, and every frame lasts
    // 33333333 ns.
    buffer->pts = gst_util_uint64_scale(static_cast<guint64>(index), nanosecondsPerSecond, framesPerSecond);
    buffer->duration = gst_util_uint64_scale(1, nanosecondsPerSecond, framesPerSecond);
    // The source takes the buffer whatever the outcome.
    return gst_app_src_push_buffer(source, buffer) == GST_FLOW_OK;
}

ElementPtr buildPipeline(std::string &error)
{
    // Descriptions are tried in order, and error keeps the message of the last failure. Both
    // conditions are checked because gst_parse_launch can return an element and also report an
    // error.
    for (const char *description : pipelineDescriptions) {
        GError *err = nullptr;
        ElementPtr pipeline(gst_parse_launch(description, &err));
        if (err == nullptr && pipeline)
            return pipeline;
        error = err != nullptr ? err->message : "the pipeline could not be built";
        g_clear_error(&err);
    }
    return nullptr;
}

// Runs the pipeline to its end; the caller sets it back to NULL.
bool runPipeline(GstElement *pipeline, const SlideRenderer &renderer, std::string &error)
{
    // gst_bin_get_by_name returns a new reference, so it is owned here and released on every
    // return.
    ElementPtr sourceElement(gst_bin_get_by_name(asBin(pipeline), "frames"));
    if (!sourceElement) {
        error = "the pipeline has no frame source";
        return false;
    }
    auto *source = reinterpret_cast<GstAppSrc *>(sourceElement.get());
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        error = "the pipeline refused to start";
        return false;
    }
    BusPtr bus(gst_element_get_bus(pipeline));
    // 921600 bytes per frame, so pushing stops while 3686400 bytes (four frames) are queued.
    const guint64 frameBytes = static_cast<guint64>(frameWidth) * frameHeight * 4;
    const auto deadline = std::chrono::steady_clock::now() + pipelineDeadline;
    int next = 0;
    bool ended = false;
    // Each pass either pushes one frame, or ends the stream and polls the bus without waiting, or
    // waits up to 5 ms when the queue is full or only the end remains.
    while (std::chrono::steady_clock::now() < deadline) {
        GstClockTime wait = 0;
        if (!ended && gst_app_src_get_current_level_bytes(source) < queuedFramesLimit * frameBytes) {
            if (next < frameCount) {
                if (!pushFrame(source, renderer, next++)) {
                    error = "the encoder stopped accepting frames";
                    return false;
                }
            } else {
                // Sent once all 150 frames are queued and there is room; ended then stops any
                // further pushing.
                gst_app_src_end_of_stream(source);
                ended = true;
            }
        } else {
            wait = 5 * 1000 * 1000; // 5 ms: the encoder is behind, or only the end is awaited.
        }
        MessagePtr message(gst_bus_timed_pop_filtered(
            bus.get(), wait, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
        if (!message)
            continue;
        // EOS reaches the bus only after the sink has handled the end of stream, so the file is
        // complete; the only other message type popped is an error.
        if (message->type == GST_MESSAGE_EOS)
            return true;
        error = messageError(message.get());
        return false;
    }
    error = "the encoder did not finish in time";
    return false;
}

} // namespace

bool writeDemoVideo(const std::filesystem::path &path, const QString &title, const QString &subtitle,
                    std::string &error)
{
    GError *initError = nullptr;
    // Unlike gst_init, this reports failure instead of ending the process, and calling it again
    // after a successful call is harmless.
    if (!gst_init_check(nullptr, nullptr, &initError)) {
        error = initError != nullptr ? initError->message : "GStreamer could not be initialised";
        g_clear_error(&initError);
        return false;
    }
    ElementPtr pipeline = buildPipeline(error);
    if (!pipeline)
        return false;
    // Another new reference, owned like the pipeline so it is released on every return.
    ElementPtr sink(gst_bin_get_by_name(asBin(pipeline.get()), "sink"));
    if (!sink) {
        error = "the pipeline has no file sink";
        return false;
    }
    // Set as a property, not spliced into the description, so any path is taken literally.
    g_object_set(sink.get(), "location", path.c_str(), nullptr);

    const SlideRenderer renderer(title, subtitle);
    const bool ok = runPipeline(pipeline.get(), renderer, error);
    // Runs on success and failure alike, so the pipeline is stopped and the file released before
    // the last reference to the pipeline is dropped.
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    if (!ok) {
        std::error_code ignored;
        // Any removal error is ignored, since the file may never have been created.
        std::filesystem::remove(path, ignored);
    }
    return ok;
}
