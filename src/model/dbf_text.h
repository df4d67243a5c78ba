// The text rules of the table-file reader, shared with the CSV reader so
// that a text or a date reads the same from either kind of file.
#pragma once

#include <cstddef>

// The text of a field as the table keeps it: cut at a zero byte, upper case
// (a-z and the Nordic letters), other bytes outside 0x20-0x7E as blanks,
// runs of blanks reduced to one, a leading blank removed. Returns the length
// written to out (room for n bytes).
size_t dbf_field_text(const unsigned char* field, size_t n, char* out);
// What dbf_field_text makes of one byte: itself upper-cased, a blank, or 0
// for the zero byte that ends the text.
unsigned char dbf_text_byte(unsigned char byte);
// True for "YYYYMMDD" (len 8) naming a day of the Gregorian calendar.
bool dbf_calendar_date(const char* text, size_t len);
