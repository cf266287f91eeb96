#pragma once

#include <string>

/// Temporary folders of one test program: data, config (registry hives), runtime
/// (instance hand-over) and a scratch folder. They are made before main runs the
/// tests and removed afterwards, and the environment points every QUARN lookup at
/// them, so no test reads or writes the user's own settings.
namespace testenv {

struct Folders
{
    std::string root;    ///< parent of all of them
    std::string data;    ///< QUARN_DATA_DIR
    std::string config;  ///< XDG_CONFIG_HOME
    std::string runtime; ///< XDG_RUNTIME_DIR (mode 0700)
    std::string scratch; ///< free for the test's own files
};

/// The folders of this run; valid once main has started.
const Folders &folders();

/// The source tree (for fixtures under tests/ and data/).
std::string sourceDir();

/// The build tree (for bin/, share/quarn/ and the tools).
std::string buildDir();

/// True when this process passes file permissions by: it holds the capability to override
/// them (root does, unless it was started without it). Tests of permissions skip then.
bool permissionsBypassed();

/// Makes the sealed folders and exports the environment. Called by the test main.
void seal();

/// Empties the sealed folders (data, config, runtime, scratch and the home and data
/// homes), keeping the folders themselves. Called by the test main before every test, so
/// that each test starts with empty folders, as a test run alone does.
void emptyFolders();

/// Removes the sealed folders. Called by the test main at exit.
void unseal();

} // namespace testenv
