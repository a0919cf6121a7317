// Stands in for data/app.so at the boundary between binaries: built the way
// the application library is (hidden visibility, one exported entry, the
// platform library loaded beside it), it says what an object made in another
// binary is to code inside such a library.

#include "boundary/boundary_probe.h"

#include "platform/web_view.h"

extern "C" Q_DECL_EXPORT QuenloProbeCasts quenlo_probe_casts(QObject *object)
{
    auto *byMetaObject = qobject_cast<WebView *>(object);
    auto *byTypeInfo = dynamic_cast<WebView *>(object);
    return {byMetaObject != nullptr, byTypeInfo != nullptr && byTypeInfo == byMetaObject,
            object->metaObject()->inherits(&WebView::staticMetaObject)};
}
