/*
 * Loads the main window on fresh settings before a test and clears it away afterwards. Documents
 * opened in between draw into fakes, which the fixture keeps in the order they were made.
 */
#include "mainwindow_support.h"

#include "SealedEnvironment.h"
#include "resources_support.h"

#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "mainwindow/MF.h"

#include <QCoreApplication>

#include <fstream>

namespace restest {

void MainWindowTest::SetUp()
{
    useShippedSettings();
    f_DOC::controlFactory = [this] {
        fakes.push_back(com::makeObject<vektra::VektraFake>());
        return vektra::VektraClient(com::ComPtr<com::IDispatch>(fakes.back().get()));
    };
    window = loadMainWindow();
    ASSERT_NE(window, nullptr);
}

void MainWindowTest::TearDown()
{
    // Documents close while the factory is still set. Clearing it afterwards matters because it
    // captures this fixture, which dies with the test.
    unloadMainWindow();
    f_DOC::controlFactory = nullptr;
}

void MainWindowTest::writeAndOpen(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    m_Files::doOpen(path);
    QCoreApplication::processEvents();
}

f_DOC *MainWindowTest::open(const std::string &name, const std::string &text)
{
    writeAndOpen(testenv::folders().scratch + "/" + name, text);
    // DocCount serves as the index of the newest document, not as one past it.
    return m_Files::Docs[m_Files::DocCount];
}

} // namespace restest
