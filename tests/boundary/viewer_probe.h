#pragma once

// The entry of the viewer probe (a stand-in for data/app.so that knows the
// document viewer and video player interfaces), resolved by name.

class QObject;

extern "C" {
struct QuenloViewerProbeCasts
{
    // qobject_cast and dynamic_cast both found the object as that interface.
    bool pdfView;
    bool videoPlayer;
};
using QuenloViewerProbe = QuenloViewerProbeCasts (*)(QObject *object);
}

#define QUENLO_VIEWER_PROBE_ENTRY "quenlo_probe_viewer_casts"
