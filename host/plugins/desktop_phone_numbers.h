#pragma once

// The numbering plans on libphonenumber. Built into its own module
// (data/phone_numbers.so), so that the library, protobuf and the abseil
// libraries it brings are loaded only when the phone field first needs the
// plans (on a worker thread, once the first frame is on screen), not at
// start-up. The module's one object lives for the rest of the run.

#include "platform/phone_numbers.h"

class DesktopPhoneNumbers : public PhoneNumbers
{
public:
    QList<Region> regions() const override;
    int callingCode(const QString &region) const override;
    QString mobileNationalNumber(const QString &digits, const QString &region) const override;
};
