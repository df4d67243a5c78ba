// Taking a DOS path apart into drive, directory, name and extension.
#include "platform/platform.h"

DosPathParts dos_split_path(const std::string& path) {
    DosPathParts p;
    std::string rest = path;
    if (rest.size() >= 2 && rest[1] == ':') {
        p.drive = rest.substr(0, 2);
        rest.erase(0, 2);
    }
    size_t slash = rest.find_last_of("\\/");
    if (slash != std::string::npos) {
        p.directory = rest.substr(0, slash + 1);
        rest.erase(0, slash + 1);
    }
    // The directory is already cut off, so a dot in `A.B\C` cannot start an extension. The last
    // dot wins: `X.TAR.GZ` gives name `X.TAR` and extension `.GZ`.
    size_t dot = rest.rfind('.');
    if (dot != std::string::npos) {
        p.extension = rest.substr(dot);
        rest.erase(dot);
    }
    p.name = rest;
    p.wildcards = path.find_first_of("*?") != std::string::npos;
    return p;
}

std::string dos_directory_of(const DosPathParts& parts, bool keep_root) {
    std::string dir = parts.directory;
    // Drops the trailing slash, so `\DOS\` becomes `\DOS`. A lone `\` stays only with keep_root;
    // otherwise just the drive is returned.
    if (!dir.empty() && (dir.size() > 1 || !keep_root)) dir.pop_back();
    return parts.drive + dir;
}
