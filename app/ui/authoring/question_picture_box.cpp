/*
 * A question's picture input: a focusable preview box that opens the platform file picker, and a
 * link field, both feeding one string value, m_value. Clicks and key presses on the box reach
 * eventFilter, which calls selectFile; the asynchronous pickInto then stores the chosen path
 * through setValue and emits valueChanged, and typed links take the same route through the
 * constructor's edited handler. showValue redraws the caption, file name and preview from m_value
 * after each change and when the box is resized.
 */
#include "ui/authoring/question_picture_box.h"

#include "core/async/detached_task.h"
#include "platform/file_picker.h"
#include "platform/platform_registry.h"
#include "ui/authoring/mock_test_publisher.h"
#include "ui/theme/my_text.h"
#include "ui/widgets/image_loader.h"
#include "ui/widgets/text_field.h"

#include <QEvent>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Fixed height of the preview box; showValue scales pictures to the box's width by this height.
constexpr int kBoxHeight = 200;

// Runs the picker for box. The QPointer is checked after the await because the widget can be
// destroyed while the picker is open, and a cancelled pick (no path) leaves the value as it was.
// Nothing happens when no platform picker is registered.
QCoro::Task<void> pickInto(QPointer<QuestionPictureBox> box)
{
    FilePicker *picker = PlatformRegistry::filePicker();
    if (!picker)
        co_return;
    const std::optional<QString> path = co_await picker->pickFile(PickedFileKind::Picture);
    if (!box || !path)
        co_return;
    box->setValue(*path);
    // setValue does not announce the change, so it is signalled here, once the value is already
    // shown.
    Q_EMIT box->valueChanged(*path);
}

} // namespace

QuestionPictureBox::QuestionPictureBox(QWidget *parent)
    : QWidget(parent)
    , m_box(new QWidget)
    , m_preview(new QLabel(m_box))
    , m_caption(new QLabel)
    , m_fileName(new QLabel)
    , m_link(new TextField(u"File Link"_s, u"https://"_s, MyText::labelStyle()))
{
    m_box->setObjectName(u"pictureBox"_s);
    m_box->setAttribute(Qt::WA_StyledBackground);
    m_box->setFixedHeight(kBoxHeight);
    m_box->setCursor(Qt::PointingHandCursor);
    m_box->setFocusPolicy(Qt::StrongFocus);
    m_box->setStyleSheet(u"QWidget#pictureBox { background: #E5E7EB; border-radius: 12px; }"
                         u" QWidget#pictureBox:focus { border: 2px solid #3070C5; }"_s);
    // Mouse and key handling for the box lives in eventFilter, which is why the box takes strong
    // focus.
    m_box->installEventFilter(this);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_caption->setObjectName(u"pictureCaption"_s);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setStyleSheet(
        u"QLabel { background: rgba(255,255,255,0.85); color: #111827; padding: 6px 14px;"
        u" border-radius: 8px; font-weight: 600; }"_s);
    m_fileName->setAlignment(Qt::AlignCenter);
    m_fileName->setStyleSheet(u"color: #374151;"_s);
    auto *grid = new QGridLayout(m_box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_preview, 0, 0, 3, 1);
    auto *centre = new QVBoxLayout;
    centre->addStretch(1);
    centre->addWidget(m_caption, 0, Qt::AlignHCenter);
    centre->addWidget(m_fileName, 0, Qt::AlignHCenter);
    centre->addStretch(1);
    grid->addLayout(centre, 0, 0, 3, 1);

    auto *orLabel = MyText::captions(u"Or"_s);
    orLabel->setAlignment(Qt::AlignCenter);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(m_box);
    column->addWidget(orLabel);
    column->addWidget(m_link);

    connect(m_link, &TextField::edited, this, [this](const QString &text) {
        m_value = text;
        showValue();
        Q_EMIT valueChanged(text);
    });
    showValue();
}

void QuestionPictureBox::setValue(const QString &value)
{
    m_value = value;
    showValue();
}

QString QuestionPictureBox::caption() const
{
    return m_caption->text();
}

void QuestionPictureBox::selectFile()
{
    DetachedTask::start(pickInto(QPointer<QuestionPictureBox>(this)), u"Choosing a question picture"_s);
}

bool QuestionPictureBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box) {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            selectFile();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
                selectFile();
                return true;
            }
        }
        // Only a shown picture needs rescaling on resize; an empty or PDF value has nothing to
        // redraw.
        if (event->type() == QEvent::Resize && !m_preview->pixmap().isNull())
            showValue();
    }
    return QWidget::eventFilter(watched, event);
}

void QuestionPictureBox::showValue()
{
    const bool present = !m_value.trimmed().isEmpty();
    m_caption->setText(present ? u"Change File"_s : u"Select File"_s);
    // Any value containing .pdf is shown by its last path segment instead of a preview, e.g.
    // a/b/c.pdf shows c.pdf.
    const bool isPdf = m_value.contains(u".pdf"_s);
    m_fileName->setText(isPdf ? m_value.section(u'/', -1) : QString());
    m_fileName->setVisible(isPdf);
    m_preview->clear();
    if (!present || isPdf)
        return;
    // Width is at least 1 so scaling works before the box is laid out; KeepAspectRatioByExpanding
    // fills the area, e.g. a 400x300 image for a 600x200 box becomes 600x450.
    const QSize area(qMax(1, m_box->width()), kBoxHeight);
    const auto place = [this, area](const QImage &image) {
        if (!image.isNull())
            m_preview->setPixmap(QPixmap::fromImage(
                image.scaled(area, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)));
    };
    if (MockTestPublisher::isWebAddress(m_value)) {
        // The value is captured so that a picture arriving after the value has changed again is
        // dropped rather than shown over the newer one.
        const QString shown = m_value;
        ImageLoader::shared().load(QUrl(m_value.trimmed()), this, [this, shown, place](const QImage &image) {
            if (m_value == shown)
                place(image);
        });
        return;
    }
    QImageReader reader(m_value);
    // Applies the file's orientation metadata; an unreadable file gives a null image, which place
    // ignores.
    reader.setAutoTransform(true);
    place(reader.read());
}
