// Splitting a DOS path into drive, directory, name and extension, the way
// the Load and Save dialogs take a file name apart.
#pragma once

#include <string>

struct DosPathParts {
    std::string drive;      // "C:" or empty
    std::string directory;  // "\DATA\" (ends with a backslash) or empty
    std::string name;       // "NEW" or empty
    std::string extension;  // ".DBF" (with the point) or empty
    bool wildcards = false; // "*" or "?" somewhere in the path
};

DosPathParts dos_split_path(const std::string& path);
// Drive and directory for a change of directory: the trailing backslash
// removed unless the directory is the root (keep_root) .
std::string dos_directory_of(const DosPathParts& parts, bool keep_root);
