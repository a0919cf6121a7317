#pragma once

// The settings tab's app-wide state holder. The settings screen keeps what it
// needs itself, so this holder carries no state and offers no operations; it
// exists so the settings screen has a holder like every other tab.

#include <QObject>

class SettingsProvider : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
};
