#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>

#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class c_ResFromDLL;

/// PNG pictures from the icon bundle and from the program's own resources. A picture is
/// a QImage in the 32-bit RGB format with transparent parts drawn on white; a null image
/// is the empty picture ("nothing"). Decoding needs no session: the session calls keep
/// the session token of this module so that users bracket their batches as before.
namespace m_PNG_Resource {

/// The status text of a decoder status (1 "Generic Error." to 20 "Property Not
/// Supported."); any other value, 0 included, gives "Unknown GDI+ Error.".
std::string GdiErrorString(std::int32_t status);

/// The raw session start: status 0 for the versions 1 and 2, which are the ones there
/// are, else 17 ("Unsupported Gdiplus Version."). A successful start keeps a new token.
std::int32_t StartUpGDIPlus(std::int32_t version);
/// Opens this module's session (version 1); a failed start shows its status through
/// Execute and then "GDI+ not inizialized." titled "GDI Error Start".
void StartGDIPlus();
/// Closes this module's session; harmless when none is open.
void StopGDIPlus();

/// Returns the status unchanged; a nonzero status is shown first as GdiErrorString, " GDI+
/// Error:" and the number, titled "GDI Error Execute", OK only.
std::int32_t Execute(std::int32_t status);

/// Decodes image data (PNG, or any format the decoder knows) into a picture. Data that is
/// no image gives status 13 through Execute and the empty picture. An error on the way
/// (no data at all: 9 "Subscript out of range") is shown as "Error: <n>. <description>"
/// titled "LoadImageFromArray" and gives the empty picture.
QImage LoadImageFromArray(const QByteArray &bytes);

/// The same for the program's own resource of that name and type (":/<TYPE>/<NAME>",
/// both matched without regard to case). A missing resource is error 326 "Resource with
/// identifier '<name>' not found"; errors are titled "LoadImageFromCustomRes".
QImage LoadImageFromCustomRes(const std::string &name, const std::string &type);

/// The program's own icon resource of that name (":/ICON/<NAME>/<size>", every size it
/// has); a null icon when the program holds none of that name.
QIcon LoadIconFromCustomRes(const std::string &name);

/// Adds one picture at the end of an image list under a key. It throws when the list
/// refuses the entry (for example a key already present). The picture may be empty; the
/// list keeps the entry all the same, so indexes do not depend on which pictures exist.
using ImageListAdd = std::function<void(const std::string &key, const QImage &picture)>;

/// The bundle's picture of that key (DLL_LoadPNG) added to the image list under the same
/// key, also when the holder has no library or the key no picture. An error is reported
/// with the error trap ("in m_PNG_Resource.ResDLLToImgl") and the call returns, so the
/// next icon loads normally. The holder and the session are the caller's.
void ResDLLToImgl(const ImageListAdd &imageList, c_ResFromDLL &loader, const std::string &key);

/// The installed icon bundle: the installed files' folder (platform::folders::shareFolder)
/// and "ZOTH_RES24.rcc".
std::string LibraryPath();

/// True once the missing bundle has been reported in this run; tests reset it.
inline bool LibraryMissingReported = false;

/// Points the holder at the bundle (LibraryFilePath). When no bundle is there, the
/// program works without icons and says so once per run with an exclamation box; later
/// misses stay silent. A damaged bundle raises as LibraryFilePath does.
void OpenLibrary(c_ResFromDLL &holder, const std::string &path = LibraryPath());

/// Shows the bundle's picture of that key in the picture box: the box takes the
/// picture's size times scale (whole pixels, halves to even) and shows the picture
/// fitted into that size on the back colour (0x00BBGGRR or a system colour 0x800000nn).
/// Without the picture the box keeps its size and shows nothing. Opens and closes its
/// own session and holder (OpenLibrary on libraryPath); no error trap of its own.
void ResDLLToPictureBox(const std::string &key, QLabel &box, std::uint32_t backColor, double scale,
                        const std::string &libraryPath = LibraryPath());

} // namespace m_PNG_Resource
