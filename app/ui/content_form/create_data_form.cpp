/*
 * The content form screen, registered with the screen factory for the content-form route. It
 * builds the fields that the route's record kind needs, fills them from an edited record, and
 * saves on Submit. buildFields creates only the widgets for that kind, so many member pointers
 * stay null and later steps check them; initData must run after it. submitData validates, copies
 * the inputs and typed values, resolves the media and video addresses, writes the record through
 * ContentRecordWriter, reloads the home data and pops the screen, while setSaving holds a busy
 * layer over the scroll area.
 */
#include "ui/content_form/create_data_form.h"

#include "core/async/detached_task.h"
#include "core/home/home_provider.h"
#include "core/log.h"
#include "core/services/media_store.h"
#include "platform/web_address.h"
#include "ui/content_form/check_tile.h"
#include "ui/content_form/easy_dropdown.h"
#include "ui/content_form/file_upload_input.h"
#include "ui/content_form/media_transfer_bar.h"
#include "ui/content_form/multi_line_field.h"
#include "ui/home/home_routes.h"
#include "ui/navigation/placeholder_page.h"
#include "ui/navigation/screen_factory.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/theme/my_text.h"
#include "ui/theme/top_bar.h"
#include "ui/widgets/busy_overlay.h"
#include "ui/widgets/text_field.h"
#include "ui/widgets/toast.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The field column stops growing past this width and is centred in the scroll area.
constexpr int kColumnMaxWidth = 720;

QWidget *buildForm(const Route &route)
{
    // A route without a usable type is logged and gets a placeholder page instead of the form.
    Result<ContentFormInputs> inputs = ContentFormInputs::fromRoute(route);
    if (!inputs) {
        Log::warning(inputs.error());
        return new PlaceholderPage(u"Create"_s);
    }
    return new CreateDataForm(std::move(inputs).value());
}

// Registered during static initialisation with the route name, the builder, the title and a Course
// content-form route.
const bool registered = ScreenFactory::registerRoute(HomeRoutes::contentFormName(), buildForm, u"Create"_s,
                                                     HomeRoutes::contentForm(DataType::Course));

// Validator shared by the required fields: blank or whitespace-only text gives the error message,
// and anything else gives an empty string.
QString required(const QString &text)
{
    return text.trimmed().isEmpty() ? u"This field is required"_s : QString();
}

TextField *textField(const QString &label, const QString &hint)
{
    auto *field = new TextField(label, hint, MyText::labelStyle());
    field->setValidator(required);
    return field;
}

} // namespace

CreateDataForm::CreateDataForm(ContentFormInputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
{
    setObjectName(u"CreateDataForm"_s);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"QWidget#CreateDataForm, QWidget#formContent { background: white; }"_s);
    // Subscription choices run from 1 through 12 months.
    for (int month = 1; month <= 12; ++month)
        m_monthChoices.append(month);

    m_topBar = new TopBar(titleFor(type()), true);
    m_content = new QWidget;
    m_content->setObjectName(u"formContent"_s);
    m_content->setMaximumWidth(kColumnMaxWidth);
    m_scroll = new QScrollArea;
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setWidget(m_content);

    // The transfer's bar and "Submit" stay outside the busy layer, so a
    // running transfer can be cancelled.
    auto *bottom = new QWidget;
    bottom->setObjectName(u"formBottomBar"_s);
    bottom->setAttribute(Qt::WA_StyledBackground);
    bottom->setStyleSheet(u"QWidget#formBottomBar { background: white; border-top: 1px solid #E5E7EB; }"_s);
    auto *bottomColumn = new QVBoxLayout(bottom);
    bottomColumn->setContentsMargins(24, 10, 24, 12);
    bottomColumn->setSpacing(8);
    m_transfer = new MediaTransferBar;
    m_transfer->hide();
    m_submit = new QPushButton(u"Submit"_s);
    m_submit->setObjectName(u"submit"_s);
    m_submit->setDefault(true);
    bottomColumn->addWidget(m_transfer);
    bottomColumn->addWidget(m_submit);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_topBar);
    outer->addWidget(m_scroll, 1);
    outer->addWidget(bottom);

    // The fields must exist before initData fills them from the edited record.
    buildFields();
    // Each click starts a detached submitData; a click while a save is running is turned away by
    // its m_saving check.
    connect(m_submit, &QPushButton::clicked, this,
            [this] { DetachedTask::start(submitData(), u"Saving a record"_s); });
    initData();
}

QString CreateDataForm::titleFor(DataType type)
{
    return u"Create "_s + nameOf(type);
}

QString CreateDataForm::savedMessage(DataType type)
{
    return nameOf(type) + u" saved successfully!"_s;
}

QString CreateDataForm::monthLabel(int months)
{
    return QString::number(months) + u" Months"_s;
}

void CreateDataForm::buildFields()
{
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(12);
    const DataType kind = type();
    // Notes and MCQs have no name field, so m_name stays null for them.
    const bool isNote = ContentRecordWriter::hasDocumentBox(kind);

    if (!isNote) {
        m_name = textField(u"Name"_s, u"Name"_s);
        m_name->setObjectName(u"nameField"_s);
        column->addWidget(m_name);
    }
    m_description = new MultiLineField(u"Description"_s);
    m_description->setObjectName(u"descriptionField"_s);
    m_description->setValidator(required);
    column->addWidget(m_description);

    if (kind == DataType::Semester) {
        m_price = textField(u"Price"_s, u"Price"_s);
        m_price->setObjectName(u"priceField"_s);
        // This is only a hint to input methods; priceOf still turns non-digits into 0.
        m_price->edit()->setInputMethodHints(Qt::ImhDigitsOnly);
        column->addWidget(m_price);
        m_months = new EasyDropdown;
        m_months->setObjectName(u"monthSelector"_s);
        column->addWidget(m_months);
    }
    if (kind == DataType::Live) {
        m_meetLink = textField(u"Google Meet Link"_s, u"https://meet.google.com/..."_s);
        m_meetLink->setObjectName(u"meetLinkField"_s);
        column->addWidget(m_meetLink);
    }
    // Chapters and live classes both get the free tile; a chapter places it here, while a live
    // class places it below its meet link, just before the picture box.
    if (kind == DataType::Chapter || kind == DataType::Live) {
        m_free = new CheckTile(u"Is Free"_s, u"Make the chapter free for everyone."_s);
        m_free->setObjectName(u"isFree"_s);
        connect(m_free, &CheckTile::toggled, this, [this](bool checked) { m_isFree = checked; });
        if (kind == DataType::Chapter)
            column->addWidget(m_free);
    }
    if (ContentRecordWriter::hasPictureBox(kind) || isNote) {
        // Notes pick a PDF and the other kinds a picture; each change is kept in m_mediaValue and
        // echoed back into the box.
        m_mediaBox = new FileUploadInput(isNote ? PickedFileKind::Pdf : PickedFileKind::Picture);
        m_mediaBox->setObjectName(u"mediaBox"_s);
        connect(m_mediaBox, &FileUploadInput::changed, this, [this](const QString &value) {
            m_mediaValue = value;
            m_mediaBox->setValue(value);
        });
    }
    if (kind == DataType::Live) {
        column->addWidget(m_free);
        column->addWidget(m_mediaBox);
    } else if (m_mediaBox) {
        column->addWidget(m_mediaBox);
    }
    if (isNote) {
        m_sharable = new CheckTile(u"Is Sharable"_s, u"Make the note pdf sharable for everyone."_s);
        m_sharable->setObjectName(u"isSharable"_s);
        connect(m_sharable, &CheckTile::toggled, this, [this](bool checked) { m_isSharable = checked; });
        column->addWidget(m_sharable);
    }
    if (ContentRecordWriter::hasVideoBox(kind)) {
        m_videoBox = new FileUploadInput(PickedFileKind::Video);
        m_videoBox->setObjectName(u"videoBox"_s);
        // A picked video shows the transfer bar straight away, but the upload itself waits for
        // Submit.
        connect(m_videoBox, &FileUploadInput::picked, this, [this](const QString &path) {
            m_pickedVideo = path;
            m_transfer->show();
        });
        connect(m_videoBox, &FileUploadInput::changed, this, [this](const QString &value) {
            m_videoValue = value;
            m_videoBox->setValue(value);
        });
        column->addWidget(m_videoBox);
    }
    column->addStretch(1);
}

void CreateDataForm::initData()
{
    const ContentFormInputs &in = m_inputs;
    QString name;
    QString description;
    // Reads the edited record of the form's kind into locals and members; with no edited record
    // everything stays empty.
    switch (type()) {
    case DataType::Course:
        if (in.course) {
            name = in.course->name();
            description = in.course->description();
            m_mediaValue = in.course->image();
        }
        break;
    case DataType::Department:
        if (in.department) {
            name = in.department->name();
            description = in.department->description();
            m_mediaValue = in.department->image();
        }
        break;
    case DataType::Semester:
        // A new semester starts at one month.
        m_subscriptionMonths = 1;
        if (in.semester) {
            name = in.semester->name();
            description = in.semester->description();
            // m_price and m_meetLink are built only for Semester and Live respectively, so these
            // branches can use them without a check.
            m_price->setText(QString::number(in.semester->price()));
            m_subscriptionMonths = in.semester->subscriptionMonth();
            m_mediaValue = in.semester->image();
        }
        break;
    case DataType::Subject:
        if (in.subject) {
            name = in.subject->name();
            description = in.subject->description();
            m_mediaValue = in.subject->image();
        }
        break;
    case DataType::Chapter:
        if (in.chapter) {
            name = in.chapter->name();
            description = in.chapter->description();
            m_mediaValue = in.chapter->image();
            m_videoValue = in.chapter->videoLink();
            m_isFree = in.chapter->isFree();
        }
        break;
    case DataType::Note:
    case DataType::MCQ:
        if (in.note) {
            description = in.note->description();
            m_mediaValue = in.note->pdfLink();
            // An MCQ note's share box starts unticked.
            m_isSharable = type() == DataType::Note && in.note->share();
        }
        break;
    case DataType::Live:
        if (in.liveClass) {
            name = in.liveClass->name();
            description = in.liveClass->description();
            m_meetLink->setText(in.liveClass->link());
            m_isFree = in.liveClass->isFree();
            m_mediaValue = in.liveClass->image();
        }
        break;
    case DataType::Banner:
    case DataType::Notification:
        break;
    }
    // The widgets are filled last, each one only if buildFields made it.
    if (m_name)
        m_name->setText(name);
    m_description->setText(description);
    if (m_free)
        m_free->setChecked(m_isFree);
    if (m_sharable)
        m_sharable->setChecked(m_isSharable);
    if (m_mediaBox)
        m_mediaBox->setValue(m_mediaValue);
    if (m_videoBox)
        m_videoBox->setValue(m_videoValue);
    showMonths();
    // Has an effect only if m_saving was true, since setSaving returns at once when the state is
    // unchanged.
    setSaving(false);
}

void CreateDataForm::showMonths()
{
    if (!m_months)
        return;
    const int selected = static_cast<int>(m_subscriptionMonths);
    // The current months are passed as the selection; picking another writes m_subscriptionMonths,
    // which values reads.
    m_months->setItems<int>(m_monthChoices, selected, u"Subscription Month"_s, &CreateDataForm::monthLabel,
                            [this](const int &months) { m_subscriptionMonths = months; });
}

bool CreateDataForm::validate()
{
    bool valid = true;
    // Every message shows at once, not only the first.
    for (TextField *field : {m_name, m_price, m_meetLink})
        if (field)
            valid = field->validate() && valid;
    // Calling validate before && runs it even after an earlier field has failed; the loop above
    // works the same way.
    valid = m_description->validate() && valid;
    return valid;
}

ContentFormValues CreateDataForm::values() const
{
    ContentFormValues values;
    // Fields the kind lacks give empty text; priceOf later reads an empty price as 0.
    values.name = m_name ? m_name->text() : QString();
    values.description = m_description->text();
    values.price = m_price ? m_price->text() : QString();
    values.meetLink = m_meetLink ? m_meetLink->text() : QString();
    values.subscriptionMonths = m_subscriptionMonths;
    values.isFree = m_isFree;
    values.isSharable = m_isSharable;
    return values;
}

void CreateDataForm::setSaving(bool saving)
{
    // Guards against holding or releasing the busy layer twice.
    if (m_saving == saving)
        return;
    m_saving = saving;
    if (saving)
        BusyOverlay::hold(m_scroll, this);
    else
        BusyOverlay::release(m_scroll, this);
    m_submit->setEnabled(!saving);
    Q_EMIT savingChanged(saving);
}

// Logs the failure with the kind's name, ends saving so Submit is enabled again, and shows the
// error as a toast.
void CreateDataForm::fail(const QString &error)
{
    Log::debug(u"Saving a "_s + nameOf(type()) + u" failed: "_s + error);
    setSaving(false);
    Toast::show(this, u"Error: "_s + error);
}

void CreateDataForm::resetFields()
{
    // Runs after a successful save, before the screen is popped.
    for (TextField *field : {m_name, m_price, m_meetLink})
        if (field)
            field->setText(QString());
    m_description->setText(QString());
    m_mediaValue.reset();
    m_videoValue.reset();
    m_pickedVideo.reset();
    m_isFree = false;
}

QCoro::Task<void> CreateDataForm::submitData()
{
    // A running save or any invalid field stops here, before the busy layer is raised.
    if (m_saving || !validate())
        co_return;
    // Checked after every await, since the form can be destroyed while a transfer or write runs;
    // once it is gone the coroutine stops without touching members.
    QPointer<CreateDataForm> self(this);
    setSaving(true);
    // The inputs and typed values are copied up front, so edits made during the awaits do not
    // change what is written.
    const ContentFormInputs inputs = m_inputs;
    const ContentFormValues typed = values();
    const DataType kind = inputs.type;
    const QString id = ContentRecordWriter::recordId(inputs);
    const QString stored = ContentRecordWriter::storedMedia(inputs);

    // Kinds without a box keep the picture they have.
    QString media = stored;
    if (m_mediaBox) {
        // An unset media value is sent as empty, which uploadMedia turns into an empty address.
        QCoro::Task<Result<QString>> uploading = ContentRecordWriter::uploadMedia(
            ContentRecordWriter::endpointOf(kind), id, m_mediaValue.value_or(QString()), stored);
        const Result<QString> uploaded = co_await uploading;
        if (!self)
            co_return;
        if (!uploaded) {
            fail(uploaded.error());
            co_return;
        }
        media = uploaded.value();
    }

    // Only chapters have a video box; every other kind writes an empty video link.
    QString video;
    if (m_videoBox) {
        QCoro::Task<Result<QString>> transferring = videoAddress(id);
        const Result<QString> address = co_await transferring;
        if (!self)
            co_return;
        if (!address) {
            fail(address.error());
            co_return;
        }
        video = address.value();
    }

    // Every failure above has already returned, so a record is written only once all its addresses
    // are resolved.
    QCoro::Task<Result<void>> writing = ContentRecordWriter::write(inputs, typed, id, media, video);
    const Result<void> written = co_await writing;
    if (!self)
        co_return;
    if (!written) {
        fail(written.error());
        co_return;
    }

    // When a home provider exists, its data is reloaded before the form reports success and
    // leaves.
    if (HomeProvider *home = HomeProvider::of()) {
        QCoro::Task<void> reloading = home->init();
        co_await reloading;
        if (!self)
            co_return;
    }
    Toast::show(this, savedMessage(kind));
    resetFields();
    setSaving(false);
    WRouterPP::pop(this, true);
}

QCoro::Task<Result<QString>> CreateDataForm::videoAddress(QString chapterId)
{
    // Unlike uploadMedia, the unchanged check compares the trimmed value with the chapter's stored
    // link.
    const QString value = m_videoValue.value_or(QString()).trimmed();
    const QString stored = m_inputs.chapter ? m_inputs.chapter->videoLink() : QString();
    // Empty, unchanged and web-address values are returned as they are, with no upload.
    if (value.isEmpty() || value == stored || isWebAddress(QUrl(value)))
        co_return value;
    // A path on this computer is never stored as the video's address: the
    // file goes to the media store, or the save stops.
    if (!QFileInfo(value).isFile())
        co_return Result<QString>::failure(u"There is no video file at "_s + value);

    QPointer<CreateDataForm> self(this);
    // The upload is parented to the form, and the transfer bar is attached to it and shown while
    // it runs.
    auto *upload = new MediaUpload(value, chapterId, MediaStore::kContentTimeout, this);
    m_upload = upload;
    m_transfer->follow(upload);
    m_transfer->show();
    std::optional<QString> address;
    QString error;
    // A thrown error is kept as text so that the form's state can be checked before the error is
    // reported.
    try {
        QCoro::Task<std::optional<QString>> transfer = upload->start();
        address = co_await transfer;
    } catch (const std::exception &failure) {
        error = QString::fromUtf8(failure.what());
    }
    // A destroyed form ends here without touching the transfer bar or the upload.
    if (!self)
        co_return Result<QString>::failure(u"The form was closed."_s);
    // The bar is detached and the upload released later, on both success and failure.
    m_transfer->follow(nullptr);
    upload->deleteLater();
    if (!error.isEmpty())
        co_return Result<QString>::failure(u"The video was not uploaded: "_s + error);
    // No exception but also no address counts as a refusal.
    if (!address)
        co_return Result<QString>::failure(u"The media store refused the video."_s);
    co_return *address;
}
