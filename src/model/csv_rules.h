// What the CSV reader makes of an unquoted field, for the writer: a text
// that would read back as a number or a date is written quoted.
#pragma once

#include <string>

// True when the field, unquoted in a comma file, reads as a number (in or
// out of single precision) or a date.
bool csv_reads_as_number(const std::string& field);
