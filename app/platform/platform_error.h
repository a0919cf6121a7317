#pragma once

// What a platform facility throws when it fails: its own message, ready to
// be logged or shown after a prefix.

#include <stdexcept>

class PlatformError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
