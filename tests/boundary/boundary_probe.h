#pragma once

// The entry of the boundary probe (a stand-in for data/app.so), resolved by name.

class QObject;

extern "C" {
struct QuenloProbeCasts
{
    bool byMetaObject; // qobject_cast<WebView *> found it
    bool byTypeInfo; // dynamic_cast<WebView *> found the same object
    bool sameInterface; // its class derives from the probe's own WebView meta-object
};
using QuenloProbe = QuenloProbeCasts (*)(QObject *object);
}

#define QUENLO_PROBE_ENTRY "quenlo_probe_casts"
