#pragma once

// The numbering plans of every country: the regions they know with their
// calling codes, and whether digits make a mobile number in a region. The
// plans come with a library of their own (and the libraries it brings), so
// they are loaded on first use, off the first frame's path, and kept for the
// rest of the run. Every member may be called from any thread.

#include "platform/platform_export.h"

#include <QList>
#include <QString>

class QUENLO_PLATFORM_EXPORT PhoneNumbers
{
public:
    struct Region
    {
        QString code; // ISO 3166, e.g. "IN"
        int callingCode = 0; // e.g. 91
    };

    virtual ~PhoneNumbers();
    // Every region the plans know, in no particular order.
    virtual QList<Region> regions() const = 0;
    // The region's calling code; 0 for a region the plans do not know.
    virtual int callingCode(const QString &region) const = 0;
    // The national significant number that digits make in region (a trunk
    // prefix typed in front is not part of it), when they are a valid mobile
    // number there; empty otherwise.
    virtual QString mobileNationalNumber(const QString &digits, const QString &region) const = 0;
};
