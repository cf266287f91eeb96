#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <string>

/// One opened resource library: the data-only icon bundle ZOTH_RES24, a Qt binary
/// resource file whose pictures are complete PNG files of the resource type "PNG",
/// each named by icon key, "_" and pixel size ("cad_new_24"). Resource names and types
/// are matched without regard to letter case, as resource lookups of the platform are.
///
/// A holder is made by each user, pointed at a file, used for one batch of loads and
/// closed; destroying it closes the library. Holders are independent: each registers the
/// file under a resource root of its own, so closing one leaves the others intact.
/// Invariant: hLibrary() is 0 exactly when LibraryFilePath() is "".
class c_ResFromDLL
{
public:
    c_ResFromDLL() = default;
    ~c_ResFromDLL();
    c_ResFromDLL(const c_ResFromDLL &) = delete;
    c_ResFromDLL &operator=(const c_ResFromDLL &) = delete;

    /// The path the library was loaded from, "" when none is loaded.
    const std::string &LibraryFilePath() const { return libraryPath; }

    /// Closes a held library first. A path naming no file (missing, or a folder) leaves
    /// the holder without a library and raises nothing. A file that cannot be loaded as
    /// a bundle raises m_VBExtensions::RuntimeError: number 5 (no read permission) or 193
    /// (not a bundle), source "cResource.LibraryFilePath_Let (<path>)", description "The
    /// LoadLibrary API failed with the error number <n> while trying to load the file
    /// '<path>'"; the holder then has no library.
    void LibraryFilePath(const std::string &path);

    /// The handle of the loaded library, a number unique in the process; 0 when none.
    std::intptr_t hLibrary() const { return handle; }

    /// Frees a held library: path "", handle 0. Harmless without one.
    void CloseLibrary();

    /// The picture of the PNG resource of that name, decoded with transparent parts on
    /// white (m_PNG_Resource::LoadImageFromArray). A null image without a library, for a
    /// name the library does not hold, and for data that is no image (for that, the
    /// decoder's status message is shown first).
    QImage DLL_LoadPNG(const std::string &ResourceID);

    /// The bytes of the resource of that name and type. False (and Return_Data empty)
    /// without a library, for an empty name or type, a name that cannot be a resource
    /// name ("/", "\", "." or ".."), or a resource the library does not hold.
    bool DLL_LoadDataA(const std::string &ResourceID, QByteArray &Return_Data,
                       const std::string &strResourceType);

private:
    std::string libraryPath;
    QString registeredFile; ///< absolute path handed to QResource
    QString mapRoot;        ///< "/ZOTH_RES24-<handle>": this holder's resource root
    std::intptr_t handle = 0;
};
