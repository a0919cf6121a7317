#pragma once

// How long a semester subscription lasts. A month is always thirty days,
// never a calendar month, so a grant made on any day of the year runs for the
// same number of milliseconds.

#include <QtGlobal>

struct SubscriptionTerm
{
    static constexpr qint64 monthMs = 30LL * 24 * 60 * 60 * 1000; // 2,592,000,000

    // The instant a subscription of `months` months bought at `nowMs` ends.
    static constexpr qint64 expiry(qint64 nowMs, qint64 months) { return nowMs + months * monthMs; }
};
