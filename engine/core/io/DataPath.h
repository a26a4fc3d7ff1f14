#pragma once
// Lookup of a data file below a mounted folder.
//
// The data's names mix letter cases and may be written with '\\', while the file system is
// case-sensitive and uses '/'. A name is therefore split at '/' and '\\', "." parts are
// dropped and ".." parts resolved inside the name; each part is then matched against the
// folder's entries, the exact spelling first, else without regard to ASCII case (the first
// match in byte order when several differ only in case). Directories are only matched for
// inner parts, regular files only for the last part.
//
// A name that is empty, absolute, or climbs above the folder is not found.
#include <string>

namespace Engine {

// The path on disk of `name` below `folder` (an empty folder means the current
// directory), or the empty string when it is not found.
std::string FindDataFile(const std::string& folder, const std::string& name);

} // namespace Engine
