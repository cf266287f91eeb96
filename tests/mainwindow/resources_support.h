#pragma once

#include <QByteArray>
#include <QImage>

#include <string>
#include <vector>

/// What the image-resource tests share: where the built bundle, the test fixture bundle and
/// the icon table are, and small helpers to make and read pictures.
class MF;

namespace restest {

/// The bundle the build made (share/quarn/ZOTH_RES24.rcc of the build tree).
std::string bundlePath();

/// The fixture bundle: HALF (25 x 9, left 12 columns red, the rest transparent), BROKEN
/// (text) and EMPTY (no bytes).
std::string fixturePath();

/// One row of resources/icons/icons.tsv. sizes is empty for a picture kept at its own size.
struct IconRow
{
    std::string key;
    std::string source;
    std::vector<int> sizes;
};
std::vector<IconRow> iconTable();

/// The image encoded as PNG.
QByteArray pngBytes(const QImage &image);

/// A file in the scratch folder holding the text; returns its path.
std::string scratchFile(const std::string &name, const std::string &content);

/// The program's settings as shipped, for a main window under test: a fresh copy of
/// data/QUARN.INI in the test's data folder (no new document at start), numbered
/// placeholder UI texts "T1" ... "T3001" and the data folder. Called at the start of a
/// test, when every other global holds its start value.
void useShippedSettings();

/// The main window as the program loads it, with the editor language of every dialect
/// registered; null when it did not load.
MF *loadMainWindow();
/// Closes every document without asking, then the main window.
void unloadMainWindow();

} // namespace restest
