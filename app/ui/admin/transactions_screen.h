#pragma once

// The payments: a student's own, or every one for an administrator, twenty a
// page, each on a transaction card.

#include "core/models/json_read.h"
#include "ui/admin/admin_list_screen.h"

class TransactionsScreen : public AdminListScreen
{
    Q_OBJECT
public:
    static constexpr qint64 kPageSize = 20;

    explicit TransactionsScreen(QWidget *parent = nullptr);

    // {"student_id": uid} for a student, nothing for an administrator.
    static Json filter();
};
