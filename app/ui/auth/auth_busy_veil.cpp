/*
 * Covers a screen with a busy veil while AuthController is loading. The connection's context is
 * the veil, so updates stop with it; without a controller the veil is set once.
 */
#include "ui/auth/auth_busy_veil.h"

#include "core/auth/auth_controller.h"
#include "ui/widgets/busy_veil.h"

#include <QWidget>

namespace AuthBusyVeil {

BusyVeil *follow(QWidget *screen)
{
    auto *veil = new BusyVeil(screen);
    const auto update = [veil] {
        const AuthController *auth = AuthController::of();
        veil->setBusy(auth && auth->loading());
    };
    if (AuthController *auth = AuthController::of())
        QObject::connect(auth, &AuthController::changed, veil, update);
    update();
    return veil;
}

} // namespace AuthBusyVeil
