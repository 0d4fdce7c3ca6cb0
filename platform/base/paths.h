// Path mapping from the Windows paths the programs use to host paths.
//   - '\' and '/' both separate folders.
//   - A drive prefix "X:" maps to the folder of the setting "drive.X" (default: the user's home
//     folder), so Windows-style defaults such as "C:\input.bin" work.
//   - Other paths (relative ones, host paths starting with '/') keep their meaning.
//   - Device paths ("\\.\Scsi0:", "\\?\...") are not files: isDevicePath() tells them apart.
// Windows file names are case-insensitive: resolveExisting() finds an existing file whatever the
// case of the name it was asked for.
#pragma once

#include <string>
#include <string_view>

namespace pf {

class Settings;

bool isDevicePath(std::string_view p);
// The device name of a device path: "\\.\Scsi0:" -> "Scsi0:".
std::string devicePathName(std::string_view p);

std::string driveFolder(char letter);
std::string driveFolder(char letter, const Settings& s);
std::string mapPath(std::string_view windowsPath);
std::string mapPath(std::string_view windowsPath, const Settings& s);

// The host path of an existing file or folder matching `hostPath` case-insensitively, component by
// component, or `hostPath` itself when it exists as written or nothing matches.
std::string resolveExisting(const std::string& hostPath);
// mapPath() then resolveExisting().
std::string mapExisting(std::string_view windowsPath);

std::string homeFolder();
std::string userConfigFolder();  // $XDG_CONFIG_HOME or ~/.config

}  // namespace pf
