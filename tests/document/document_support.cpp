#include "document_support.h"

#include "document/m_Files_Open.h"
#include "document/m_VKT.h"

#include "core/ProgramOptions.h"
#include "core/m_App.h"
#include "core/m_Screen.h"
#include "platform/RichTextBox.h"

#include "SealedEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QVBoxLayout>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace doctest {

using m_Screen::TabOfTag;

void RecordingServices::DocumentTab_Add(int tag, const std::string &caption)
{
    m_Screen::AddTaggedTab(*tabs, tag, caption);
}

void RecordingServices::DocumentTab_Select(int tag)
{
    // TabOfTag gives a negative index when no tab carries the tag, so selecting, renaming or
    // removing an unknown document changes nothing.
    if (const int index = TabOfTag(tabs, tag); index >= 0)
        tabs->setCurrentIndex(index);
}

void RecordingServices::DocumentTab_SetText(int tag, const std::string &caption)
{
    if (const int index = TabOfTag(tabs, tag); index >= 0)
        tabs->setTabText(index, QString::fromStdString(caption));
}

void RecordingServices::DocumentTab_Remove(int tag)
{
    if (const int index = TabOfTag(tabs, tag); index >= 0)
        tabs->removeTab(index);
}

std::vector<int> RecordingServices::DocumentTab_Tags() const
{
    return m_Screen::TabTags(*tabs);
}

bool RecordingServices::DocumentTabs_Gone() const
{
    return tabs->count() == 0;
}

void RecordingServices::SetLineColumnText(const std::string &text)
{
    lineCol->setText(QString::fromStdString(text));
}

mf::CoordinatePanes RecordingServices::Coordinates()
{
    return {xyz, lineCol};
}

bool RecordingServices::MenuItemEnabled(const std::string &item) const
{
    const QAction *action = frame->findChild<QAction *>(QString::fromStdString(item));
    return !action || action->isEnabled();
}

QImage RecordingServices::MenuImage(const std::string &key) const
{
    const auto found = menuImages.find(key);
    return found == menuImages.end() ? QImage() : found->second;
}

bool RecordingServices::PopupMenu(const std::string &name, const QPoint &screenAt)
{
    for (QMenu *menu : menus) {
        if (menu->objectName().toStdString() == name) {
            // popup returns at once, whereas exec would wait for the user and hold up the test.
            menu->popup(screenAt);
            return true;
        }
    }
    return false;
}

void settle()
{
    // processEvents does not carry out deferred deletions when called outside a running loop, so
    // they are sent explicitly first. The rounds are repeated because a deletion or an event may
    // post further ones.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

void Documents::SetUp()
{
    const testing::TestInfo *info = testing::UnitTest::GetInstance()->current_test_info();
    // The folder is named after the suite and the test, which keeps tests from sharing files;
    // removing it first clears what an earlier run left.
    folder =
        (fs::path(testenv::folders().scratch) / info->test_suite_name() / info->name()).string();
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The tests change the settings, so they work on a copy and the source file stays as it is.
    m_App::AppEnv.IniFile = folder + "/QUARN.INI";
    fs::copy_file(testenv::sourceDir() + "/data/QUARN.INI", m_App::AppEnv.IniFile);
    // The texts go in by number before a document exists, so messages, captions and file filters
    // built from them have known wording that tests can compare.
    for (auto &[n, text] : std::vector<std::pair<int, std::string>>{{8, "has been changed."},
                                                                    {9, "Save changes"},
                                                                    {93, "Untitled"},
                                                                    {99, "No more than"},
                                                                    {100, "documents can be open."},
                                                                    {101, "Limit"},
                                                                    {144, "DIN A"},
                                                                    {147, "Heidenhain"},
                                                                    {148, "HPGL"},
                                                                    {200, "All files"},
                                                                    {207, "(*.*)|*.*|"},
                                                                    {213, "Save as"},
                                                                    {255, "is open already."},
                                                                    {256, "Reload?"},
                                                                    {257, "Open"},
                                                                    {753, "Unknown"},
                                                                    {754, "No dialect:"},
                                                                    {755, "Assign?"},
                                                                    {1791, "Error saving file"},
                                                                    {1792, "Lossy?"},
                                                                    {605, "Pane hidden"},
                                                                    {606, "Line"},
                                                                    {607, "Lines"},
                                                                    {608, "Column"},
                                                                    {609, "Characters"}})
        m_App::LangStr[static_cast<std::size_t>(n)] = text;
    // Gives each table entry a colour of its own, for example 0x100005 for index 5, so that a test
    // can tell from a colour which entry was used.
    for (std::size_t i = 0; i < m_App::ColorTable.size(); ++i)
        m_App::ColorTable[i] = static_cast<std::uint32_t>(0x100000 + i);
    // The program options, the view set-up, the switches and the document table start as
    // the program starts them: the test main puts them back before every test.
    // No test may wait for a user: the file dialogs answer Cancel unless a test says more.
    m_Files::SaveDialog = [](const std::string &, const std::string &, const std::string &,
                             const std::string &) { return std::string(); };
    // An empty file name stands for Cancel, as in the save dialog above.
    m_Files::OpenDialog = [](const std::string &, const std::string &, const std::string &, int) {
        return std::string();
    };

    mainWindow = std::make_unique<QMainWindow>();
    mainWindow->setObjectName(QStringLiteral("MF"));
    auto *centre = new QWidget;
    auto *layout = new QVBoxLayout(centre);
    tabs = new QTabBar;
    tabs->setObjectName(QStringLiteral("tb"));
    area = new QMdiArea;
    lineCol = new QLabel;
    lineCol->setObjectName(QStringLiteral("lbl_LineCol"));
    layout->addWidget(tabs);
    layout->addWidget(area);
    layout->addWidget(lineCol);
    xyz = new platform::RichTextBox;
    xyz->setObjectName(QStringLiteral("rtf_XYZ"));
    layout->addWidget(xyz);
    // The menus belong to the central widget and are deleted with it. They get an action because
    // Qt does not show a menu without any.
    backplotMenu = new QMenu(centre);
    backplotMenu->setObjectName(QStringLiteral("H_mnu_backplot"));
    backplotMenu->addAction(QStringLiteral("Zoom"));
    geoInfoMenu = new QMenu(centre);
    geoInfoMenu->setObjectName(QStringLiteral("H_mnu_GeoInfoContext"));
    geoInfoMenu->addAction(QStringLiteral("Copy"));
    mainWindow->setCentralWidget(centre);
    mainWindow->resize(1000, 700);
    mainWindow->show();

    boxes = std::make_unique<platform::msgbox::Script>();
    // The services borrow these pointers; the main window owns the widgets. They must be set
    // before the install, since the members use them without a check for null.
    services.frame = mainWindow.get();
    services.tabs = tabs;
    services.lineCol = lineCol;
    services.xyz = xyz;
    services.menus = {backplotMenu, geoInfoMenu};
    mf::install(&services);
    f_DOC::controlFactory = [this] {
        // The fixture keeps a reference to the fake besides the one handed to the document. This
        // lets fakeOf find it by address and keeps its recorded calls readable after the document
        // has let go of it.
        fakes.push_back(com::makeObject<vektra::VektraFake>());
        return vektra::VektraClient(com::ComPtr<com::IDispatch>(fakes.back().get()));
    };
}

void Documents::TearDown()
{
    // Discarding comes first, and settle then runs the deletions while the tab strip and services
    // are still there. The hooks and services are cleared after the window is gone, since its
    // destruction may still reach them, and the message box script goes last.
    for (auto &slot : m_Files::Docs) {
        if (slot)
            slot->Discard();
    }
    settle();
    mainWindow.reset();
    settle();
    f_DOC::controlFactory = nullptr;
    m_Files::SaveDialog = nullptr;
    m_Files::OpenDialog = nullptr;
    mf::install(nullptr);
    boxes.reset();
}

std::string Documents::writeFile(const std::string &name, const std::string &bytes)
{
    const std::string path = folder + "/" + name;
    // The name may contain subfolders, which are created here; without them the stream would fail
    // to open and write nothing.
    fs::create_directories(fs::path(path).parent_path());
    // Binary mode keeps line ends as given. The temporary stream closes at the end of the
    // statement, so the file is complete when the path is returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
}

std::string Documents::readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Documents::appendIni(const std::string &text)
{
    // The line end in front starts a new line even if the file does not end with one; otherwise
    // the text would join the last entry.
    std::ofstream(m_App::AppEnv.IniFile, std::ios::binary | std::ios::app) << "\r\n" << text;
}

f_DOC *Documents::doc(int slot)
{
    // Slots are the numbers of the document table and are used as the index without a range check.
    // An empty slot gives null.
    return m_Files::Docs[static_cast<std::size_t>(slot)].data();
}

vektra::VektraFake &Documents::fakeOf(int slot)
{
    f_DOC *d = doc(slot);
    EXPECT_NE(d, nullptr);
    for (auto &fake : fakes) {
        // The fake is matched by the address of the control the view holds, not by its place in
        // the list, because slots are reused while fakes pile up over the test.
        if (d && d->View().dispatch() == fake.get())
            return *fake;
    }
    ADD_FAILURE() << "no fake for slot " << slot;
    // A reference has to be returned even when nothing matched. The test is already marked as
    // failed by then.
    return *fakes.front();
}

std::vector<int> Documents::tabTags() const
{
    return m_Screen::TabTags(*tabs);
}

std::vector<std::string> Documents::tabTexts() const
{
    std::vector<std::string> texts;
    for (int i = 0; i < tabs->count(); ++i)
        texts.push_back(tabs->tabText(i).toStdString());
    return texts;
}

void Documents::closeDocument(int slot)
{
    if (f_DOC *d = doc(slot)) {
        // A document inside the document area is closed through its subwindow, so the surrounding
        // frame goes too; one without such a parent is closed directly.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(d->parentWidget()))
            sub->close();
        else
            d->close();
    }
    settle();
}

} // namespace doctest
