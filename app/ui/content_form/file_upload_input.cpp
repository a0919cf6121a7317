/*
 * Combines a FilePreviewBox and a "File Link" field into one file input. A click on the preview
 * runs selectFile, which asks the platform's picker for a file of the box's kind and reports it
 * through picked, then changed. Typing in the link reports the text through changed. setValue only
 * updates the preview and leaves the link text alone.
 */
#include "ui/content_form/file_upload_input.h"

#include "core/async/detached_task.h"
#include "platform/platform_registry.h"
#include "ui/content_form/file_preview_box.h"
#include "ui/theme/my_text.h"
#include "ui/theme/text_style.h"
#include "ui/widgets/text_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

FileUploadInput::FileUploadInput(PickedFileKind kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_preview(new FilePreviewBox)
    , m_link(new TextField(u"File Link"_s, u"https://"_s, MyText::labelStyle()))
{
    setObjectName(u"FileUploadInput"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(m_preview);
    QLabel *orLabel = MyText::captions(u"Or"_s);
    orLabel->setObjectName(u"orLabel"_s);
    orLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(orLabel);
    column->addWidget(m_link);

    connect(m_preview, &FilePreviewBox::activated, this,
            [this] { DetachedTask::start(selectFile(), u"Choosing a file"_s); });
    // textEdited fires only for the user's typing, not for setText, so changing the field from
    // code does not report a change.
    connect(m_link->edit(), &QLineEdit::textEdited, this,
            [this](const QString &text) { Q_EMIT changed(text); });
}

void FileUploadInput::setValue(const std::optional<QString> &value)
{
    // No value shows the empty box with "Select File".
    m_preview->setValue(value.value_or(QString()));
}

QCoro::Task<void> FileUploadInput::selectFile()
{
    FilePicker *picker = PlatformRegistry::filePicker();
    if (!picker)
        co_return;
    // The box may be destroyed while the picker is open, so it is checked again after waiting. A
    // cancelled pick or an empty path ends without a signal.
    QPointer<FileUploadInput> self(this);
    QCoro::Task<std::optional<QString>> choosing = picker->pickFile(m_kind);
    const std::optional<QString> path = co_await choosing;
    if (!self || !path || path->isEmpty())
        co_return;
    Q_EMIT self->picked(*path);
    // A slot connected to picked may have deleted the box, so it is checked once more before
    // changed.
    if (self)
        Q_EMIT self->changed(*path);
}
