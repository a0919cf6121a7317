#pragma once

// The file box of the authoring screens: a preview that opens the file picker
// for one kind of file, "Or", and a "File Link" field for typing an address
// instead. The box keeps only the link's text; the value itself belongs to
// the screen, which hears of every change and hands the value back.

#include "platform/file_picker.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class FilePreviewBox;
class TextField;

class FileUploadInput : public QWidget
{
    Q_OBJECT
public:
    explicit FileUploadInput(PickedFileKind kind, QWidget *parent = nullptr);

    PickedFileKind kind() const { return m_kind; }
    void setValue(const std::optional<QString> &value);

    FilePreviewBox *preview() const { return m_preview; }
    TextField *linkField() const { return m_link; }

    // Opens the platform's picker for one file of the box's kind; a cancelled
    // picker, or a desktop without one, changes nothing.
    QCoro::Task<void> selectFile();

Q_SIGNALS:
    // The file the user picked; always before changed().
    void picked(const QString &path);
    // The new value: a picked file's path or the link field's whole text.
    void changed(const QString &value);

private:
    PickedFileKind m_kind;
    FilePreviewBox *m_preview;
    TextField *m_link;
};
