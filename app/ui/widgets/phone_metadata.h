#pragma once

// The numbering plans behind the mobile-number field. They come from a
// module of their own (platform/phone_numbers.h), whose loading and set-up
// (the metadata of every country) is a noticeable part of a start-up, and
// the field is on the first screen: so they load on a worker thread once the
// field has been drawn. Whoever needs them before that load has ended waits
// for it; whoever needs them before it started loads them there and then.
// When the module cannot be loaded there are no plans: no countries, and no
// number can be judged.

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class PhoneNumbers;

namespace PhoneMetadata {

struct Country
{
    QString region;
    QString name;
    int callingCode = 0;
};

// The plans, loaded on the first call that finds them and kept from then on;
// nullptr when they cannot be loaded (a later call tries again).
const PhoneNumbers *plans();
// Every country the plans know, named in English, in name order; empty
// without plans.
const std::vector<Country> &countries();
// Whether the plans and the country list are ready.
bool isLoaded();
// Starts the load on a worker thread, unless it ran; calls ready on
// receiver's thread once it has ended (at once when it had), successful or
// not, unless receiver is gone by then.
void whenLoaded(QObject *receiver, std::function<void()> ready);

} // namespace PhoneMetadata
