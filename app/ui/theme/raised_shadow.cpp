/*
 * Keeps a drop shadow on raised push buttons through one application-wide event filter. The filter
 * reacts when a button is polished or its "variant" property changes, and apply adds the theme's
 * shadow or removes it. The shadow is tagged by object name, so only effects carrying that name
 * are ever removed, and one is added only to a button with no effect at all.
 */
#include "ui/theme/raised_shadow.h"

#include "ui/theme/app_theme.h"

#include <QApplication>
#include <QDynamicPropertyChangeEvent>
#include <QGraphicsDropShadowEffect>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
constexpr const char *kShadowName = "raisedShadow";
}

void RaisedShadow::install()
{
    // One filter for the whole run, parented to the application; later calls, or calls before a
    // QApplication exists, do nothing.
    static RaisedShadow *filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new RaisedShadow(qApp);
    qApp->installEventFilter(filter);
}

bool RaisedShadow::isRaised(const QPushButton *button)
{
    const QString variant = button->property("variant").toString();
    return !button->isFlat() && (variant.isEmpty() || variant == u"raised"_s);
}

bool RaisedShadow::hasShadow(const QPushButton *button)
{
    const QGraphicsEffect *effect = button->graphicsEffect();
    return effect && effect->objectName() == QLatin1String(kShadowName);
}

void RaisedShadow::apply(QPushButton *button)
{
    const bool raised = isRaised(button);
    if (raised && !button->graphicsEffect()) {
        AppTheme::raise(button, kDepth);
        // Relies on AppTheme::raise having set an effect; the name marks it as this filter's for
        // hasShadow.
        button->graphicsEffect()->setObjectName(QLatin1String(kShadowName));
    } else if (!raised && hasShadow(button)) {
        // Flat looks have no shadow; an effect set by the button's own code stays.
        button->setGraphicsEffect(nullptr);
    }
}

bool RaisedShadow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Polish && type != QEvent::DynamicPropertyChange)
        return false;
    auto *button = qobject_cast<QPushButton *>(watched);
    if (!button)
        return false;
    if (type == QEvent::DynamicPropertyChange
        && static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() != "variant")
        return false;
    apply(button);
    // Never consumes the event, so the button still handles it normally.
    return false;
}
