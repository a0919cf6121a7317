#pragma once

// The users list as a CSV document, saved where the administrator chooses:
// the service writes the document, the desktop's save dialog takes it under
// the name "users.csv".

#include "core/result.h"

#include <QCoroTask>
#include <QString>

class UsersExport
{
public:
    UsersExport() = delete;

    static QString fileName() { return QStringLiteral("users.csv"); }

    // Fetches the document; a reply without a document is an empty one.
    // Fails when the service could not be asked or refused.
    static QCoro::Task<Result<QByteArray>> fetch();
    // Offers the document for saving as "users.csv". Fails when it cannot be
    // written or saved; the administrator cancelling the dialog is no failure.
    static QCoro::Task<Result<void>> save(QByteArray document);
};
