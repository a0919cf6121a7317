/*
 * Publishes a Draft in three phases that run in order. First, local question pictures are uploaded
 * and their addresses written into the draft. Second, each question is saved with the test's id.
 * Third, the test is saved, and then the questions removed during editing are deleted. A failure
 * in either of the first two phases, or in saving the test, ends the call with a reason. The
 * helpers also turn window times and typed amounts into the forms a test uses.
 */
#include "ui/authoring/mock_test_publisher.h"

#include "core/log.h"
#include "core/services/rest_operations.h"
#include "platform/web_address.h"

#include <QFileInfo>
#include <QLocale>
#include <QUrl>

#include <cmath>

using namespace Qt::StringLiterals;

QCoro::Task<Result<void>> MockTestPublisher::publish(std::shared_ptr<Draft> draft,
                                                     MediaStore::Progress onProgress)
{
    const QString testId = draft->test.id();
    // Positions in messages count from 1. An empty picture or a web address is skipped, so a
    // picture whose uploaded address was already written back on an earlier call is not sent
    // again.
    for (qsizetype i = 0; i < draft->questions.size(); ++i) {
        const QString picture = draft->questions.at(i).imageUrl().value_or(QString());
        if (picture.isEmpty() || isWebAddress(picture))
            continue;
        const Result<QString> address = co_await transferPicture(picture, int(i + 1), onProgress);
        if (!address)
            co_return Result<void>::failure(address.error());
        draft->questions[i] = draft->questions.at(i).copyWith({.imageUrl = address.value()});
    }

    // A failure here returns with the earlier questions already saved and the test not yet
    // written.
    for (qsizetype i = 0; i < draft->questions.size(); ++i) {
        const QuizQuestion question = draft->questions.at(i).copyWith({.testId = testId});
        const RespModel<QuizQuestion> saved = co_await question.createOrUpdate();
        if (!saved.details) {
            co_return Result<void>::failure(
                u"Question %1 could not be saved: %2"_s.arg(i + 1).arg(saved.message));
        }
        draft->questions[i] = question;
    }

    const RespModel<MockTest> saved = co_await draft->test.createOrUpdate();
    if (!saved.details)
        co_return Result<void>::failure(u"The test could not be saved: "_s + saved.message);

    // The test is saved; a question left over from before an edit that cannot
    // be removed now is only logged, as it no longer belongs to the list shown.
    while (!draft->removedQuestionIds.isEmpty()) {
        // Taking each id out of the draft means a later call on the same draft does not try to
        // delete it again, even if this deletion failed.
        const QString id = draft->removedQuestionIds.takeFirst();
        // Named first: g++ 12 destroys a braced temporary inside a co_await twice.
        const QuizQuestion gone = QuizQuestion().copyWith({.id = id, .testId = testId});
        const RespModel<bool> removed = co_await gone.delete_();
        if (!removed.details || !*removed.details)
            Log::warning(u"A removed question could not be deleted: "_s + removed.message);
    }
    co_return Result<void>::success();
}

QCoro::Task<Result<QString>> MockTestPublisher::transferPicture(QString value, int position,
                                                                MediaStore::Progress onProgress)
{
    const QUrl url(value);
    // Both a file URL and a plain path are accepted; anything that is not a readable file fails
    // before any transfer starts.
    const QString path = url.isLocalFile() ? url.toLocalFile() : value;
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable()) {
        co_return Result<QString>::failure(
            u"The picture of question %1 is neither a web address nor a file here: %2"_s.arg(position).arg(
                value));
    }
    // An upload that throws is turned into a failure naming the question, so publish never has to
    // handle an exception.
    try {
        const std::optional<QString> address = co_await MediaStore::upload(
            file.absoluteFilePath(), RestOperations::newId(), onProgress, MediaStore::kTestAuthoringTimeout);
        if (!address)
            co_return Result<QString>::failure(
                u"The media store refused the picture of question %1."_s.arg(position));
        co_return *address;
    } catch (const std::exception &error) {
        co_return Result<QString>::failure(
            u"The picture of question %1 could not be uploaded: %2"_s.arg(position).arg(
                QString::fromUtf8(error.what())));
    }
}

// Example: a UTC time of 10:07 is written as 15:07 when the machine's zone is five hours ahead.
QString MockTestPublisher::windowText(const QDateTime &time)
{
    return time.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s);
}

// The integer parse is tried first, so "12" stays an integer and "-3" is rejected. " 2.5 " becomes
// the real number 2.5 once trimmed. Infinity, NaN and negative reals come back absent.
std::optional<Number> MockTestPublisher::amount(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const qlonglong whole = trimmed.toLongLong(&ok);
    if (ok)
        return whole < 0 ? std::nullopt : std::optional<Number>(Number(qint64(whole)));
    const double real = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(real) || real < 0)
        return std::nullopt;
    return Number(real);
}

// The value is parsed in strict mode after trimming, and the check is left to the platform's
// isWebAddress.
bool MockTestPublisher::isWebAddress(const QString &value)
{
    return ::isWebAddress(QUrl(value.trimmed(), QUrl::StrictMode));
}
