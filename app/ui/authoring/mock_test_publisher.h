#pragma once

// Puts a composed mock test on the service: the question pictures first, one
// transfer at a time, then every question in list order, then the test
// itself. Nothing is written until every picture is on the media store, so a
// failed transfer leaves no half-saved test behind. What was transferred is
// written back into the draft, so trying again does not send it twice.

#include "core/models/mock_test.h"
#include "core/models/quiz_question.h"
#include "core/result.h"
#include "core/services/media_store.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class MockTestPublisher
{
public:
    MockTestPublisher() = delete;

    struct Draft
    {
        MockTest test;
        QList<QuizQuestion> questions;
        // Questions the test had when it was opened for editing and no longer has.
        QStringList removedQuestionIds;
    };

    static QCoro::Task<Result<void>> publish(std::shared_ptr<Draft> draft, MediaStore::Progress onProgress);

    // "2024-03-05 15:07:00.000": local time without a zone.
    static QString windowText(const QDateTime &time);
    // A fee or a mark as typed: a whole number stays an integer, a decimal
    // fraction a real number; absent when the text is no number of 0 or more.
    static std::optional<Number> amount(const QString &text);
    // A picture value that already names a file on the web and needs no transfer.
    static bool isWebAddress(const QString &value);

private:
    static QCoro::Task<Result<QString>> transferPicture(QString value, int position,
                                                        MediaStore::Progress onProgress);
};
