#pragma once

// Where the embedded web view may go. The document's own navigation stays on
// the web; telephone and e-mail links the user follows are handed to the
// desktop's handlers; everything else (local files, scripts, custom schemes)
// is refused.

#include <QUrl>

namespace DesktopWebNavigation {

enum class Decision {
    Follow, // the view goes there
    HandOver, // the URL launcher opens it; the view stays
    Refuse,
};

// linkClicked: the user followed a link; mainFrame: the document itself, not a frame inside it.
Decision decide(const QUrl &url, bool linkClicked, bool mainFrame);

} // namespace DesktopWebNavigation
