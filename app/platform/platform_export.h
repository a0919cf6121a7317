#pragma once

// The platform interfaces are built once, as the shared library that qn,
// data/app.so and every plug-in module load, so that a type made on one side
// of the boundary is the same type (meta-object, type information) on the
// other. Everything else in those binaries is hidden.

#include <QtGlobal>

#if defined(QUENLO_PLATFORM_BUILDING)
#define QUENLO_PLATFORM_EXPORT Q_DECL_EXPORT
#else
#define QUENLO_PLATFORM_EXPORT Q_DECL_IMPORT
#endif
