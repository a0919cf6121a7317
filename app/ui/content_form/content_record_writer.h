#pragma once

// Turns what the content form holds into the record of its kind and writes it
// with the create-or-update operation; puts the chosen picture or document on
// the service first. Every operation takes its arguments by value.

#include "core/models/json_read.h"
#include "core/result.h"
#include "ui/content_form/content_form_inputs.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// The form's own values, as typed and ticked.
struct ContentFormValues
{
    QString name;
    QString description;
    QString price;
    QString meetLink;
    qint64 subscriptionMonths = 1;
    bool isFree = false;
    bool isSharable = false;
};

class ContentRecordWriter
{
public:
    ContentRecordWriter() = delete;

    static QString endpointOf(DataType type);
    // The kinds whose form shows a picture box, a document box or a video box.
    static bool hasPictureBox(DataType type);
    static bool hasDocumentBox(DataType type);
    static bool hasVideoBox(DataType type);

    // The id the record is written under: the edited record's, else a new one.
    static QString recordId(const ContentFormInputs &inputs);
    // The edited record's picture (its document for notes) as stored now.
    static QString storedMedia(const ContentFormInputs &inputs);

    // The address a box's value stands for: nothing for an empty value, the
    // stored or a web address unchanged, a local file uploaded under the
    // record's id. A value that is neither an address nor a readable file,
    // and an upload that gets no address, fail.
    static QCoro::Task<Result<QString>> uploadMedia(QString endpoint, QString id, QString value,
                                                    QString stored);

    // The record as it is written.
    static Json record(const ContentFormInputs &inputs, const ContentFormValues &values, const QString &id,
                       const QString &media, const QString &video);
    // Writes it; fails with the service's message when it was not taken.
    static QCoro::Task<Result<void>> write(ContentFormInputs inputs, ContentFormValues values, QString id,
                                           QString media, QString video);

    // "Price" read as a decimal integer, 0 when it is not one.
    static qint64 priceOf(const QString &text);
};
