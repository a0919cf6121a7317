/*
 * Splits the text at separator runs, splits each piece again at case boundaries, lower-cases every
 * word, joins them with spaces and upper-cases the first character, e.g. "jane_DOE" gives "Jane
 * doe"; empty input gives an empty string.
 */
#include "ui/auth/sentence_case.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

QString sentenceCase(const QString &text)
{
    static const QRegularExpression separators(u"[^A-Za-z0-9']+"_s);
    static const QRegularExpression boundaries(u"(?<=[a-z0-9])(?=[A-Z])|(?<=[A-Z])(?=[A-Z][a-z])"_s);
    QStringList words;
    for (const QString &piece : text.split(separators, Qt::SkipEmptyParts))
        for (const QString &word : piece.split(boundaries, Qt::SkipEmptyParts))
            words.append(word.toLower());
    QString result = words.join(u' ');
    if (!result.isEmpty())
        result[0] = result[0].toUpper();
    return result;
}
