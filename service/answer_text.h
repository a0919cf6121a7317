#pragma once

// The text of a JSON answer: exactly what Json::dump(-1, ' ', false,
// error_handler_t::replace) writes, in a fraction of its time for the common
// case. That dump decodes every byte of every string as UTF-8, which made
// writing a list out cost more than reading it from the database; here
// strings of plain printable ASCII (names, ids, dates, addresses) are copied
// whole, and anything else (other strings, floating-point numbers) is still
// written by the library, value by value.

#include "json_input.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qnservice {

std::string answerText(const Json &value);
// The pieces of an answer's text, for answers written without a Json (lists,
// straight from the stored rows).
void appendAnswerString(std::string &out, std::string_view text);
void appendAnswerInteger(std::string &out, std::int64_t value);
void appendAnswerValue(std::string &out, const Json &value);

} // namespace qnservice
