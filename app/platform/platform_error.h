#pragma once

// What a platform facility throws when it fails: its own message, ready to
// be logged or shown after a prefix.

#include "platform/platform_export.h"

#include <stdexcept>

class QUENLO_PLATFORM_EXPORT PlatformError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    ~PlatformError() override;
};
