#pragma once

// The one screen with which an administrator creates or edits a record of
// every kind the catalogue holds: the fields of the kind, the picture,
// document or video box, and "Submit", which puts the chosen file on the
// service, writes the record, reloads the catalogue and closes the screen
// with true. A failed save keeps every value and says why.

#include "ui/content_form/content_form_inputs.h"
#include "ui/content_form/content_record_writer.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class CheckTile;
class EasyDropdown;
class FileUploadInput;
class MediaTransferBar;
class MediaUpload;
class MultiLineField;
class QPushButton;
class QScrollArea;
class TextField;
class TopBar;

class CreateDataForm : public QWidget
{
    Q_OBJECT
public:
    explicit CreateDataForm(ContentFormInputs inputs, QWidget *parent = nullptr);

    static QString titleFor(DataType type); // "Create Course"
    static QString savedMessage(DataType type); // "Course saved successfully!"
    static QString monthLabel(int months); // "3 Months"

    DataType type() const { return m_inputs.type; }
    bool saving() const { return m_saving; }
    qint64 subscriptionMonths() const { return m_subscriptionMonths; }
    const std::optional<QString> &mediaValue() const { return m_mediaValue; }
    const std::optional<QString> &videoValue() const { return m_videoValue; }
    const std::optional<QString> &pickedVideo() const { return m_pickedVideo; }

    // The controls; null where the kind has none.
    TopBar *topBar() const { return m_topBar; }
    TextField *nameField() const { return m_name; }
    MultiLineField *descriptionField() const { return m_description; }
    TextField *priceField() const { return m_price; }
    TextField *meetLinkField() const { return m_meetLink; }
    EasyDropdown *monthSelector() const { return m_months; }
    CheckTile *freeBox() const { return m_free; }
    CheckTile *sharableBox() const { return m_sharable; }
    FileUploadInput *mediaBox() const { return m_mediaBox; }
    FileUploadInput *videoBox() const { return m_videoBox; }
    MediaTransferBar *transferBar() const { return m_transfer; }
    QPushButton *submitButton() const { return m_submit; }

    // The "Submit" button: validates, saves and closes.
    QCoro::Task<void> submitData();

Q_SIGNALS:
    void savingChanged(bool saving);

private:
    void buildFields();
    void initData();
    void showMonths();
    bool validate();
    ContentFormValues values() const;
    void setSaving(bool saving);
    void fail(const QString &error);
    void resetFields();
    // The chapter video's address: a local file goes to the media store
    // under the chapter's id.
    QCoro::Task<Result<QString>> videoAddress(QString chapterId);

    ContentFormInputs m_inputs;
    TopBar *m_topBar = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    TextField *m_name = nullptr;
    MultiLineField *m_description = nullptr;
    TextField *m_price = nullptr;
    TextField *m_meetLink = nullptr;
    EasyDropdown *m_months = nullptr;
    CheckTile *m_free = nullptr;
    CheckTile *m_sharable = nullptr;
    FileUploadInput *m_mediaBox = nullptr;
    FileUploadInput *m_videoBox = nullptr;
    MediaTransferBar *m_transfer = nullptr;
    QPushButton *m_submit = nullptr;

    qint64 m_subscriptionMonths = 3;
    QList<int> m_monthChoices;
    bool m_saving = true;
    std::optional<QString> m_mediaValue;
    std::optional<QString> m_videoValue;
    std::optional<QString> m_pickedVideo;
    bool m_isFree = false;
    bool m_isSharable = false;
    QPointer<MediaUpload> m_upload;
};
