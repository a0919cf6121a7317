#pragma once

// The numbering plans behind the mobile-number field. Loading them (the
// metadata of every country) is a noticeable part of a start-up, and the
// field is on the first screen, so they load on a worker thread once the
// field has been drawn. Whoever needs them before that load has ended waits
// for it; whoever needs them before it started loads them there and then.

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

namespace PhoneMetadata {

struct Country
{
    QString region;
    QString name;
    int callingCode = 0;
};

// Every country the plans know, named in English, in name order.
const std::vector<Country> &countries();
bool isLoaded();
// Starts the load on a worker thread, unless it ran; calls ready on
// receiver's thread once it has ended (at once when it had), unless receiver
// is gone by then.
void whenLoaded(QObject *receiver, std::function<void()> ready);

} // namespace PhoneMetadata
