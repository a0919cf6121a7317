#pragma once

// The window's busy overlay over a screen for as long as the signed-in state
// is loading: the account screens have no wait of their own to show.

class BusyVeil;
class QWidget;

namespace AuthBusyVeil {

// The veil belongs to the screen and follows AuthController until the screen goes.
BusyVeil *follow(QWidget *screen);

} // namespace AuthBusyVeil
