// Built the way data/app.so is: says what an object made by the document
// viewer or the video player module is to code inside such a library.

#include "boundary/viewer_probe.h"

#include "platform/pdf_view.h"
#include "platform/video_player.h"

namespace {
template<typename Interface>
bool castsTo(QObject *object)
{
    auto *byMetaObject = qobject_cast<Interface *>(object);
    return byMetaObject && dynamic_cast<Interface *>(object) == byMetaObject
        && object->metaObject()->inherits(&Interface::staticMetaObject);
}
} // namespace

extern "C" Q_DECL_EXPORT QuenloViewerProbeCasts quenlo_probe_viewer_casts(QObject *object)
{
    return {castsTo<PdfView>(object), castsTo<VideoPlayer>(object)};
}
