/*
 * Gives window and resource tests their file paths, picture helpers and a main window with known
 * settings. The order of calls matters: useShippedSettings prepares the globals and the settings
 * file, loadMainWindow then builds the window on them, and unloadMainWindow takes documents,
 * window and link form down again. The state passes through the program's own globals, not through
 * return values.
 */
#include "resources_support.h"

#include "SealedEnvironment.h"

#include "core/ProgramOptions.h"
#include "core/m_App.h"
#include "core/m_App_Languages.h"
#include "core/m_Registry.h"
#include "core/m_UI.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "mainwindow/MF.h"
#include "mainwindow/f_Link.h"

#include <QBuffer>
#include <QCoreApplication>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace restest {

std::string bundlePath()
{
    return testenv::buildDir() + "/share/quarn/ZOTH_RES24.rcc";
}

std::string fixturePath()
{
    return testenv::buildDir() + "/tests/mainwindow/fixture.rcc";
}

std::vector<IconRow> iconTable()
{
    std::ifstream in(testenv::sourceDir() + "/resources/icons/icons.tsv");
    std::vector<IconRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines and lines starting with # are no rows.
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        IconRow row;
        std::string sizes;
        std::getline(fields, row.key, '\t');
        std::getline(fields, row.source, '\t');
        std::getline(fields, sizes, '\t');
        // A lone "-" leaves sizes empty, while "16,24" gives the two numbers 16 and 24. stoi
        // throws on anything that does not start with a number.
        if (sizes != "-") {
            std::istringstream list(sizes);
            std::string size;
            while (std::getline(list, size, ','))
                row.sizes.push_back(std::stoi(size));
        }
        rows.push_back(row);
    }
    return rows;
}

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

std::string scratchFile(const std::string &name, const std::string &content)
{
    const std::string path = testenv::folders().scratch + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

void useShippedSettings()
{
    // Everything else starts as the program starts it: the test main puts the globals back
    // before every test.
    m_App::AppEnv.IniFile = testenv::folders().data + "QUARN.INI";
    m_App::AppEnv.RegKey = "Software\\KERVO\\QUARN";
    // Without overwrite_existing the copy would throw when an earlier test has left its file
    // there. It comes before the INIPut calls, so that it cannot replace what they set.
    std::filesystem::copy_file(testenv::sourceDir() + "/data/QUARN.INI", m_App::AppEnv.IniFile,
                               std::filesystem::copy_options::overwrite_existing);
    m_Registry::INIPut("Window", "NoStartUpNewDoc", "1");
    m_Registry::INIPut("GUI", "DoWhatsNew", "0");
    m_App::LangStr.fill({});
    // Slot 0 stays empty, so the number in each text equals its index: LangStr[7] is "T7".
    for (std::size_t n = 1; n < m_App::LangStr.size(); ++n)
        m_App::LangStr[n] = "T" + std::to_string(n);
    m_UI::DataFolder = testenv::folders().data;
}

MF *loadMainWindow()
{
    for (const char *dialect : {"dina", "dinb", "dinc", "heidenhain", "iselncp", "hpgl", "dxf"})
        m_App::RegisterSprache(dialect);
    f_Link::load(nullptr);
    return MF::load();
}

void unloadMainWindow()
{
    // Documents are discarded before the window is deleted, and empty slots are skipped.
    for (auto &slot : m_Files::Docs) {
        if (slot)
            slot->Discard();
    }
    delete MF::instance();
    f_Link::unload();
    // Objects handed to deleteLater wait for an event loop, and none runs between tests. Sending
    // the deferred deletes here frees them before the next test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace restest
