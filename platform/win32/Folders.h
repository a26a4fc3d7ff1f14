#pragma once
// The per-user folders: application data ($XDG_DATA_HOME, else ~/.local/share) and settings
// ($XDG_CONFIG_HOME, else ~/.config). Folders this program makes are private to the user (mode
// 0700) and files it makes there are 0600.
#include <string>

namespace Platform {

// The base application-data folder, without a trailing '/'; created (0700) when missing.
// Returns false when no home can be found or the folder cannot be made.
bool GetAppDataFolder(std::string* path);
// The base settings folder, as above.
bool GetConfigFolder(std::string* path);

// Makes one directory with mode 0700. An existing directory is accepted when it is a real
// directory (not a link) owned by this user; group and other permissions are then taken away.
// Returns false for anything else.
bool CreatePrivateDirectory(const std::string& path);
// Makes every missing directory of path (each 0700, as above).
bool CreatePrivateDirectories(const std::string& path);
// Makes the file when missing with mode 0600, without following a link and without changing
// its contents; an existing file of this user loses group and other permissions.
bool EnsurePrivateFile(const std::string& path);

// A name usable as one path component: '/', control characters and a leading '.' are replaced
// by '_'; an empty name stays empty.
std::string SafePathComponent(const std::string& name);

} // namespace Platform
