#pragma once

#include <string>

/// Where the program finds its own files and the user's. Every folder comes back with a
/// trailing "/".
namespace platform::folders {

/// The folder of the running executable.
std::string programFolder();

/// The installed files beside the program: programFolder()/../share/quarn/.
std::string shareFolder();

/// The installed template of the data folder: shareFolder() + "data/".
std::string dataTemplateFolder();

/// The program's data folder (settings file, UI texts, what's-new pages, samples):
/// $QUARN_DATA_DIR when set, else ${XDG_DATA_HOME:-~/.local/share}/KERVO/QUARN/.
std::string dataFolder();

/// The folder of the registry hives: $QUARN_REGISTRY_DIR when set, else
/// ${XDG_CONFIG_HOME:-~/.config}/KERVO/.
std::string registryFolder();

/// The user's home folder ($HOME, else the password database).
std::string homeFolder();

/// Copies the template into the data folder when the data folder or its QUARN.INI is
/// missing: folders are made, files that are already there are kept. True when nothing
/// had to be done or every copy succeeded.
bool seedDataFolder(const std::string &templateFolder, const std::string &dataFolder);

/// Copies the template's subfolder (a name such as "HTM") into an existing data folder
/// that lacks it, so a data folder made by an earlier version gains files added since.
/// Nothing when the data folder already has an entry of that name or the template lacks
/// the folder. True when nothing had to be done or every copy succeeded.
bool seedDataSubfolder(const std::string &templateFolder, const std::string &dataFolder,
                       const std::string &name);

} // namespace platform::folders
