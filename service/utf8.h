#pragma once

#include <string_view>

namespace qnservice {

// Well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates or values past U+10FFFF.
bool isUtf8(std::string_view text);

} // namespace qnservice
