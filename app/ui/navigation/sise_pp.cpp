/*
 * Two size helpers that read the context's top-level window and return 0 for a null context.
 */
#include "ui/navigation/sise_pp.h"

#include <QWidget>

double SisePP::width(const QWidget *context)
{
    return context ? context->window()->width() : 0.0;
}

double SisePP::height(const QWidget *context)
{
    // A window 1000 units tall gives 800.
    return context ? context->window()->height() * 0.8 : 0.0;
}
