// Internal fast paths of DateText for the embedded store's SQL functions.
#pragma once

#include <modora/text/DateText.h>

#include <cstddef>

namespace modora::text {

std::optional<DateTimeParts> ParseDateTimeUtf8(const char* s, size_t n);
// Writes the 23 characters of the canonical form (no terminator); returns 23.
size_t WriteCanonical(const DateTimeParts& p, char out[23]);

}  // namespace modora::text
