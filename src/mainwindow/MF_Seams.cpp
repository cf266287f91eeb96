// The main window's side of the seams: the start-up steps that call into the document and
// its set-up (each one named call), and the mf::Services members through which the document
// windows reach the frame's tab strip, status bar, menus, images and open dialog.
#include "MF.h"

#include "f_Hidden.h"

#include "c_ResFromDLL.h"
#include "m_IconHelper.h"
#include "m_PNG_Resource.h"

#include "core/m_App.h"
#include "core/m_App_Languages.h"
#include "core/m_Screen.h"
#include "core/m_UI_Settings.h"
#include "document/f_DOC.h"
#include "document/m_RTF.h"
#include "document/m_VKT.h"
#include "report/f_WhatsNew.h"

#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QTabBar>

using m_Screen::TabOfTag;

#include <algorithm>

// Passes calls between the start-up code, the document windows and the parts of the frame they
// need. Document windows name a tab by its tag and a menu, command or picture by its name or key,
// and each call looks the target up afresh, so callers hold no positions that closing a tab would
// shift. The tab strip, the line and column label, the pagers and the dialect box are tested for
// null before use, so these calls do nothing, or return a neutral answer, while the widget does
// not exist.
void MF::BuildRTFColorTable()
{
    m_RTF::BuildRTFColorTable();
}

void MF::LoadGraphicsSettings()
{
    m_VKT::LoadGraphicsSettings(m_VKT::GraphicsSettings);
}

void MF::ApplyEditorSettingsToTemplate()
{
    // The hidden template document: FNum 0, never shown and never in the document table.
    // Its load applies the editor settings and stops before the view is set up.
    static QPointer<f_DOC> templateDocument;
    // The QPointer turns null if the main window destroys the template, so a later call would
    // build a new one. While it lives, the same template is reused and only its load runs again.
    if (!templateDocument) {
        templateDocument = new f_DOC(this);
        templateDocument->hide();
    }
    templateDocument->Form_Load();
}

void MF::RegisterSprache(const std::string &dialect)
{
    m_App::RegisterSprache(dialect);
}

void MF::ShowWhatsNew()
{
    const auto icon = [this](const char *key) {
        // The lookup key is put together with the same suffix that Init_Icons_All uses when it
        // fills the list; change both together.
        const QImage picture =
            imgl_LargeButtons.picture(imgl_LargeButtons.index(key + m_UI::LargeIconSuffix));
        // A null picture gives an empty icon, so the viewer still opens.
        return picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture));
    };
    report::f_WhatsNew viewer(this, icon("mod_arrow_prev"), icon("mod_arrow_next"));
    viewer.exec();
}

void MF::DocumentTab_Add(int tag, const std::string &caption)
{
    if (!tb)
        return;
    m_Screen::AddTaggedTab(*tb, tag, caption);
    tb->update();
}

void MF::DocumentTab_Select(int tag)
{
    // A negative index means that no tab carries this tag; the current tab then stays as it is.
    if (const int index = TabOfTag(tb, tag); index >= 0)
        tb->setCurrentIndex(index);
    if (tb)
        tb->update();
}

void MF::DocumentTab_SetText(int tag, const std::string &caption)
{
    if (const int index = TabOfTag(tb, tag); index >= 0)
        tb->setTabText(index, QString::fromStdString(caption));
}

void MF::DocumentTab_Remove(int tag)
{
    // Removing a tab moves those behind it one place forward, which is why the position is looked
    // up from the tag each time.
    if (const int index = TabOfTag(tb, tag); index >= 0)
        tb->removeTab(index);
    if (tb)
        tb->update();
}

std::vector<int> MF::DocumentTab_Tags() const
{
    return tb ? m_Screen::TabTags(*tb) : std::vector<int>();
}

// True only for a tab bar that exists and is empty. A missing bar gives false, so it is not
// mistaken for the last tab having gone.
bool MF::DocumentTabs_Gone() const
{
    return tb && tb->count() == 0;
}

void MF::SetLineColumnText(const std::string &text)
{
    if (lbl_LineCol)
        lbl_LineCol->setText(QString::fromStdString(text));
}

mf::CoordinatePanes MF::Coordinates()
{
    return {rtf_XYZ, lbl_LineCol};
}

// Looks among the window's own menus first and then in the hidden popup form. The result tells
// whether a menu was found, not whether an item was chosen: popup() returns at once, while the
// menu is still open.
bool MF::PopupMenu(const std::string &name, const QPoint &screenAt)
{
    const QString objectName = QString::fromStdString(name);
    auto *menu = findChild<QMenu *>(objectName);
    if (!menu) {
        if (f_Hidden *hidden = f_Hidden::instance())
            menu = hidden->findChild<QMenu *>(objectName);
    }
    if (!menu)
        return false;
    menu->popup(screenAt);
    return true;
}

bool MF::MenuItemEnabled(const std::string &item) const
{
    const QAction *action = menuItem(item);
    // An unknown name counts as enabled, so a command without a menu item is not blocked.
    return !action || action->isEnabled();
}

std::vector<QPixmap> MF::EditorImages() const
{
    std::vector<QPixmap> images;
    // The image list counts from 1, the vector from 0: picture 1 becomes images[0].
    for (std::size_t i = 1; i <= imgl_Cmax.count(); ++i)
        images.push_back(QPixmap::fromImage(imgl_Cmax.picture(i)));
    return images;
}

QImage MF::MenuImage(const std::string &key) const
{
    return imgl_Menu.picture(imgl_Menu.index(key));
}

std::optional<std::string> MF::OpenDialog(const std::string &filter, int filterIndex,
                                          const std::string &title, const std::string &folder,
                                          const std::string &fileName,
                                          const std::string &buttonText)
{
    // The optional is filled even after a cancel, then with an empty string, so callers must test
    // the text and not just has_value(). The index is narrowed to 16 bits: 65537 would arrive as
    // 1.
    return OpenDialogPlus(this, filter, static_cast<std::int16_t>(filterIndex), title, folder,
                          fileName, buttonText);
}

void MF::Pagers_SetAutoScroll(bool on)
{
    // The pager has no meta-object of its own, so it is reached by its members, not by
    // a search among the children.
    for (Pager *pager : {pgr_Text, pgr_Graph}) {
        if (pager)
            pager->setAutoScroll(on);
    }
}

void MF::ShowBundlePicture(const std::string &key, QLabel &box)
{
    constexpr std::uint32_t windowColour = 0x80000005;
    m_PNG_Resource::ResDLLToPictureBox(key, box, windowColour, m_App::ScreenScale);
}

void MF::SetDialogIcon(QWidget &window, const std::string &iconName, const std::string &fallbackKey)
{
    // This load only tests whether the named icon exists; SetWindowIcons gets the name. Otherwise
    // the fallback picture is tried, and if that is null too the window keeps the icon it has.
    if (!m_PNG_Resource::LoadIconFromCustomRes(iconName).isNull()) {
        m_IconHelper::SetWindowIcons(window, iconName, false);
        return;
    }
    c_ResFromDLL loader;
    m_PNG_Resource::OpenLibrary(loader);
    const QImage picture = loader.DLL_LoadPNG(fallbackKey);
    loader.CloseLibrary();
    if (!picture.isNull())
        window.setWindowIcon(QIcon(QPixmap::fromImage(picture)));
}

bool MF::SelectDialect(int index)
{
    // An empty box must be turned away here, because the clamp below needs an upper bound of at
    // least 0.
    if (!cbo_Style || cbo_Style->count() == 0)
        return false;
    mf::ActiveDocument *document = activeDocument();
    mf::DocEditor *editor = document ? document->Cmax() : nullptr;
    const std::string before = editor ? editor->Language() : std::string();
    // With 8 entries, 12 becomes 7 and -1 becomes 0.
    const int entry = std::clamp(index, 0, cbo_Style->count() - 1);
    // Setting the index a combo box already has emits no change signal, so the handler is called
    // directly to apply the same entry again.
    if (cbo_Style->currentIndex() == entry)
        cbo_Style_Click();
    else
        cbo_Style->setCurrentIndex(entry);
    // The handler interprets exactly when it has changed the editor's language.
    document = activeDocument();
    editor = document ? document->Cmax() : nullptr;
    // Both pointers were fetched again because the handler may have changed the active document or
    // its editor. Without an editor the answer is false.
    return editor && editor->Language() != before;
}

void MF::Init_UISettings()
{
    m_UI::Init_UISettings();
}

QImage MF::BundlePicture(const std::string &name)
{
    c_ResFromDLL library;
    m_PNG_Resource::OpenLibrary(library);
    return library.DLL_LoadPNG(name);
}
