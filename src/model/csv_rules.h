// What the CSV reader makes of an unquoted field, for the writer: a text
// that would read back as anything else is written quoted.
#pragma once

#include <string_view>

// True when the field, unquoted in a comma file, reads as something other
// than a text: a number (in or out of single precision), a date, a missing
// value or an empty field.
bool csv_reads_as_other_than_text(std::string_view field);
