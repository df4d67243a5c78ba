// Writing a whole file safely, shared by the table-file and CSV writers.
#pragma once

#include <string>

#include "model/model.h"

// Write bytes to a DOS path: a temporary file beside it, every write, the
// sync and the close checked, then renamed over the name (keeping an old
// file's mode), so that a failure leaves any previous file as it was and no
// part of the new one. Saved; CannotOpen when the name cannot be had, is
// held by anything but a regular file, or exists and replace is false;
// CannotClose when writing failed.
DbfStatus write_file_through_temporary(const char* dos_path, const std::string& bytes,
                                       const DbfProgress* progress, bool replace);
