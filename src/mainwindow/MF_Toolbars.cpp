// The editor and graphics toolbars: their buttons, tooltips, check and group buttons, the
// dialect combo and the speed slider over their placeholders, and the button clicks.
#include "MF.h"

#include "Pager.h"
#include "m_ConvertImageList.h"

#include "core/ErrorTrap.h"
#include "core/ProgramOptions.h"
#include "core/m_App.h"
#include "core/m_Registry.h"
#include "core/m_UI_Settings.h"
#include "core/m_VBExtensions.h"
#include "document/ActiveDocument.h"
#include "platform/AsciiCase.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QLayout>
#include <QPixmap>
#include <QSlider>
#include <QToolBar>

#include <charconv>
#include <cmath>
#include <span>
#include <stdexcept>

namespace {

// Check and Group buttons can both stay pressed, and Group buttons also release one another. The
// two placeholder rows carry Separator as well, so the style alone does not tell a real separator
// from a place for a control.
enum Style { Button = 0, Check = 1, Group = 2, Separator = 3 };

// One toolbar entry. tooltip: parts joined by "|"; a part of digits is that UI text, any
// other part literal, all joined without separators. setting: the "GUI" key of a check
// button's start state.
struct Entry
{
    // Becomes the object name of the button's action, which toolbarButton searches for, and is the
    // text handed on when the button is clicked. Plain separators leave it empty.
    const char *key;
    // The image name without its size suffix; Init_Toolbars appends the suffix when it looks the
    // image up.
    const char *icon;
    Style style;
    const char *tooltip;
    const char *setting;
};

// The order here is the order on the toolbar, from left to right. The first row has to stay a real
// button, because Init_Toolbars derives the pagers' scroll-button size from the first action.
const Entry textEntries[] = {
    {"new", "cad_new", Button, "217|(|58|+|N|)", ""},
    {"open", "editor_open_2", Button, "218| (|58|+O|)", ""},
    {"", "", Separator, "", ""},
    {"save", "editor_save", Button, "26| (|58|+S|)", ""},
    {"saveas", "editor_saveas", Button, "2247", ""},
    {"", "", Separator, "", ""},
    {"print", "editor_print", Button, "221| (|58|+P|)", ""},
    {"", "", Separator, "", ""},
    {"cut", "editor_cut", Button, "224| (|58|+X|)", ""},
    {"copy", "editor_copy", Button, "225| (|58|+C|)", ""},
    {"paste", "editor_paste", Button, "227| (|58|+V|)", ""},
    {"", "", Separator, "", ""},
    {"undo", "undo", Button, "222| (|58|+Z|)", ""},
    {"redo", "redo", Button, "223| (|58|+Y|)", ""},
    {"", "", Separator, "", ""},
    {"find", "editor_search", Button, "228| (|58|+F|)", ""},
    {"findnext", "editor_searchforward", Button, "229| (|F3|)", ""},
    {"findprev", "editor_searchprev", Button, "230| (|59|+F3|)", ""},
    {"", "", Separator, "", ""},
    {"replace", "editor_replace", Button, "559| (|58|+R|)", ""},
    {"", "", Separator, "", ""},
    {"bookmark", "editor_bookmarktoggle", Button, "244| (|58|+F2|)", ""},
    {"bookmarknext", "editor_bookmarknext", Button, "245| (|60|+F2)", ""},
    {"bookmarkprev", "editor_bookmarkprev", Button, "246| (|59|+F2|)", ""},
    {"bookmarkkill", "editor_bookmarkclear", Button, "247", ""},
    {"", "", Separator, "", ""},
    {"editorwhite", "editor_whitespace_a", Check, "862", ""},
    {"", "", Separator, "", ""},
    {"searcht", "editor_next_t", Button, "555", ""},
    {"searchf", "editor_next_f", Button, "556", ""},
    {"searchs", "editor_next_s", Button, "557", ""},
    {"searchz", "editor_next_z", Button, "558", ""},
    {"", "", Separator, "", ""},
    {"upload", "transfer_send", Button, "494", ""},
    {"download", "transfer_receive", Button, "493", ""},
};

// The rows "plh_style" and "plh_sld" are replaced by the combo and the slider when the toolbar is
// built. The first row has to stay a real button here too: its width decides how wide both
// controls become.
const Entry graphEntries[] = {
    {"aktualisieren", "backplot_refresh", Button, "268| (|F5|)", ""},
    {"plh_style", "", Separator, "", ""},
    {"", "", Separator, "", ""},
    {"layer", "cad_layer_2", Button, "266", ""},
    {"", "", Separator, "", ""},
    {"zoomalles", "backplot_zoomall", Button, "440", ""},
    {"select", "pointer_yellow", Group, "519", ""},
    {"zoomplusminus", "backplot_zoom", Group, "441| (|58|+|63|)", ""},
    {"zoompan", "backplot_pan", Group, "442| (|59|+|63|)", ""},
    {"zoomorbit", "backplot_orbit", Group, "443| (|63|)", ""},
    {"", "", Separator, "", ""},
    {"wksonoff", "backplot_origin", Check, "517", "ShowOrigin"},
    {"boundingboxonoff", "backplot_bbox", Check, "518", "ShowBorder"},
    {"fastfeedonoff", "backplot_fastfeed", Check, "524", "ShowRapids"},
    {"backplot_points", "view_colored", Check, "2303|(|F2|)", "MarkEndsBackplot"},
    {"", "", Separator, "", ""},
    {"perspektive", "backplot_perspective", Button, "444", ""},
    {"vonoben", "backplot_top", Button, "445", ""},
    {"vonvorne", "backplot_front", Button, "446", ""},
    {"vonlinks", "backplot_left", Button, "448", ""},
    {"vonrechts", "backplot_right", Button, "449", ""},
    {"", "", Separator, "", ""},
    {"animgo", "preview_play", Button, "2474", ""},
    {"animstop", "preview_stop", Button, "2475|(|ESC|)", ""},
    {"", "", Separator, "", ""},
    {"plh_sld", "", Separator, "", ""},
    {"", "", Separator, "", ""},
};

// A settings value as a Boolean: a number is true when not 0; True and False as words.
bool ToBoolean(const std::string &value)
{
    // Blanks and tabs around the value are ignored, so " 1 " is read as "1". Text of nothing but
    // blanks becomes empty and ends as a type mismatch below.
    const auto first = value.find_first_not_of(" \t");
    const auto last = value.find_last_not_of(" \t");
    const std::string text =
        first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
    // Lower-casing first makes the words match in any case, for instance "TRUE" or "False".
    const std::string lower = platform::ascii::toLower(text);
    if (lower == "true")
        return true;
    if (lower == "false")
        return false;
    double number = 0;
    const char *end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, number);
    // The whole text has to be one number: "12abc" parses as 12 but stops at the "a", so it is
    // refused. "-1" gives true and "0.0" gives false. std::from_chars ignores the locale and knows
    // only the dot as decimal sign, so "0,5" is refused on every system.
    if (text.empty() || error != std::errc() || ptr != end)
        throw m_VBExtensions::RuntimeError(13, "Type mismatch");
    return number != 0;
}

// The widget fills its own background with the colour.
void paintBack(QWidget *widget, const QColor &color)
{
    // Works on a copy of the widget's palette so that the other colour roles stay as they are.
    // Without the auto-fill flag a plain child widget would not paint the Window colour at all.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The button's icon: the image of its key, and the greyed copy for the disabled look.
QIcon buttonIcon(const ImageList &normal, const ImageList &disabled, const std::string &key)
{
    // A null picture gives an empty icon, so the button stays usable but shows no image.
    const QImage picture = normal.picture(normal.index(key));
    if (picture.isNull())
        return {};
    QIcon icon(QPixmap::fromImage(picture));
    // The grey image is optional: an icon without a Disabled pixmap lets Qt derive a disabled look
    // from the normal one.
    const QImage grey = disabled.picture(disabled.index(key));
    if (!grey.isNull())
        icon.addPixmap(QPixmap::fromImage(grey), QIcon::Disabled);
    return icon;
}

} // namespace

// Walks the parts from left to right and appends each one. "441| (|58|+|63|)" becomes
// LangStr[441], " (", LangStr[58], "+", LangStr[63] and ")". The texts are read at the moment of
// the call, so LangStr has to be filled before the toolbars are built.
std::string MF::ToolTipText(const char *parts)
{
    std::string text;
    std::string_view rest = parts;
    while (!rest.empty()) {
        const auto bar = rest.find('|');
        const std::string part(rest.substr(0, bar));
        // Only a part made up entirely of digits is a text number; "F3" or "+F3" stays literal. A
        // literal number therefore cannot be written as a part of its own.
        const bool number =
            !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
        text += number ? m_App::LangStr[std::size_t(std::stoi(part))] : part;
        // After the last part no bar is found, and the empty rest ends the loop.
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    }
    return text;
}

// The names carry no size suffix, like the icon names in the entry tables. A new icon belongs at
// the end, since inserting it earlier would shift the position of each one after it.
std::vector<std::string> MF::ToolbarIconKeys()
{
    // Load order of the toolbar image lists: every icon of both toolbars and a few the
    // toolbars do not show. The order is fixed so that positions stay the same.
    return {"cad_new",
            "editor_open_2",
            "editor_save",
            "editor_save_ignore",
            "editor_print",
            "editor_cut",
            "editor_copy",
            "editor_paste",
            "undo",
            "redo",
            "editor_search",
            "editor_searchforward",
            "editor_searchprev",
            "editor_replace",
            "editor_bookmarktoggle",
            "editor_bookmarknext",
            "editor_bookmarkprev",
            "editor_bookmarkclear",
            "editor_whitespace",
            "editor_whitespace_a",
            "editor_next_t",
            "editor_next_f",
            "editor_next_s",
            "editor_next_z",
            "editor_renumber",
            "transfer_send",
            "transfer_receive",
            "backplot_refresh",
            "cad_layer_2",
            "backplot_zoomall",
            "pointer_yellow",
            "backplot_zoom",
            "backplot_pan",
            "backplot_orbit",
            "view_colored",
            "backplot_origin",
            "backplot_bbox",
            "backplot_fastfeed",
            "backplot_perspective",
            "backplot_top",
            "backplot_front",
            "backplot_left",
            "backplot_right",
            "preview_play",
            "preview_stop",
            "options",
            "editor_saveas"};
}

QAction *MF::toolbarButton(QToolBar *toolbar, const std::string &key) const
{
    // The test for an empty key matters: separators are actions without an object name, so an
    // empty key would otherwise return the first separator as if it were a button.
    if (!toolbar || key.empty())
        return nullptr;
    for (QAction *action : toolbar->actions()) {
        if (action->objectName().toStdString() == key)
            return action;
    }
    return nullptr;
}

// An empty key is ignored, but a key that no action carries throws, and so does a null toolbar
// with a key that is not empty. Callers have to pass a key of the right toolbar.
void MF::Toolbar_EnableButton(QToolBar *toolbar, const std::string &key, bool enable)
{
    if (key.empty())
        return;
    QAction *button = toolbarButton(toolbar, key);
    if (!button)
        throw std::runtime_error("Key not found: " + key);
    // The toolbar keeps the image and the pressed state of a disabled button itself and
    // shows the greyed image while it is disabled.
    button->setEnabled(enable);
}

// Works in two parts. The buttons and their connections are made once, on the first call; each
// call then renews icons, check states, colours and sizes, so it can run again when images or UI
// settings change. Each call also enables the buttons again, so a button that is to be disabled
// has to be disabled after it.
void MF::Init_Toolbars()
{
    constexpr const char *where = "m_UI.Init_Toolbars";
    // tbr_Text stands for both toolbars here, as they are made together. Without this guard a
    // second call would add the buttons and their connections again.
    if (!tbr_Text) {
        auto makeToolbar = [](Pager *pager, const char *name) {
            auto *toolbar = new QToolBar(pager);
            toolbar->setObjectName(QString::fromLatin1(name));
            toolbar->setMovable(false);
            toolbar->setFloatable(false);
            toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
            pager->setChild(toolbar);
            return toolbar;
        };
        // The combo and the slider move from the bar onto the graphics toolbar.
        delete pgr_Graph->layout();
        tbr_Text = makeToolbar(pgr_Text, "tbr_Text");
        tbr_Graph = makeToolbar(pgr_Graph, "tbr_Graph");
        auto build = [this](QToolBar *toolbar, const auto &entries, bool graph) {
            // One group for the whole toolbar, made when the first Group row turns up, so the
            // editor toolbar gets none. The toolbar owns it.
            QActionGroup *modes = nullptr;
            for (const Entry &entry : entries) {
                const std::string key = entry.key;
                // This test has to come before the one for separators, because both placeholder
                // rows have that style too and would otherwise turn into plain lines.
                if (key == "plh_style" || key == "plh_sld") {
                    QWidget *control = key == "plh_style" ? static_cast<QWidget *>(cbo_Style)
                                                          : static_cast<QWidget *>(sld_Speed);
                    // The name goes to the action that addWidget returns, not to the control. The
                    // toolbar takes ownership of the control along with it.
                    toolbar->addWidget(control)->setObjectName(QString::fromStdString(key));
                    continue;
                }
                if (entry.style == Separator) {
                    toolbar->addSeparator();
                    continue;
                }
                QAction *button = toolbar->addAction(QString());
                button->setObjectName(QString::fromStdString(key));
                button->setToolTip(QString::fromStdString(ToolTipText(entry.tooltip)));
                button->setCheckable(entry.style == Check || entry.style == Group);
                if (entry.style == Group) {
                    if (!modes) {
                        modes = new QActionGroup(toolbar);
                        modes->setExclusive(true);
                    }
                    modes->addAction(button);
                }
                // The key is captured by value because it ends with this loop pass. The triggered
                // signal comes from a click and not from setChecked, so restoring the check states
                // below runs no command.
                connect(button, &QAction::triggered, this, [this, key, graph] {
                    if (graph)
                        tbr_Graph_ButtonClick(key);
                    else
                        tbr_Text_ButtonClick(key);
                });
            }
        };
        build(tbr_Text, textEntries, false);
        build(tbr_Graph, graphEntries, true);
    }

    // The greyed copies for disabled buttons, made from the images just loaded: paler
    // greys that keep every shade apart, also of the pictures drawn in light greys.
    trap::Step(where, [&] {
        // This has to run after the normal images are loaded and before the loop below fetches the
        // grey ones; otherwise the icons would take up grey images from before this call.
        m_ConvertImageList::ImageList_CopyDisabled(imgl_Toolbars, imgl_Toolbars_DIS, 40);
    });
    trap::Step(where, [&] {
        for (QWidget *control :
             {static_cast<QWidget *>(tbr_Text), static_cast<QWidget *>(tbr_Graph),
              static_cast<QWidget *>(sld_Speed)})
            paintBack(control, m_UI::ToQColor(m_UI::UIBackColor));
    });

    // Every build gives the buttons the images of the current size and their start state.
    const QString suffix = QString::fromStdString(m_UI::SmallIconSuffix);
    // The spans give the two tables, which differ in length, one common type, so that both pairs
    // fit in the same list.
    for (const auto &[toolbar, entries] :
         {std::pair{tbr_Text, std::span<const Entry>(textEntries)},
          std::pair{tbr_Graph, std::span<const Entry>(graphEntries)}}) {
        for (const Entry &entry : entries) {
            QAction *button = toolbarButton(toolbar, entry.key);
            // Plain separators drop out because their empty key finds nothing. The placeholders
            // are found by name, so only the style test keeps them from being treated as buttons.
            if (!button || entry.style == Separator)
                continue;
            // Each button is a step of its own, so an error with one image does not keep the
            // remaining buttons from being set up.
            trap::Step(where, [&] {
                button->setEnabled(true);
                const std::string imageKey = std::string(entry.icon) + suffix.toStdString();
                button->setIcon(buttonIcon(imgl_Toolbars, imgl_Toolbars_DIS, imageKey));
                // Releases the button first. Check buttons with a setting get their stored state
                // below, while the Group buttons stay released, so no mouse mode is shown as
                // chosen after this call.
                if (button->isCheckable())
                    button->setChecked(false);
            });
            if (*entry.setting) {
                trap::Step(where, [&] {
                    // The mark-ends state lives in a variable of its own in mf, the other start
                    // states in startFlags under their setting name. The reference lets one
                    // assignment serve both.
                    bool &flag = std::string(entry.setting) == "MarkEndsBackplot"
                                     ? mf::MarkEndsBackplot
                                     : startFlags[entry.setting];
                    // A value that is no Boolean is reported and the flag keeps its value.
                    flag = ToBoolean(m_Registry::INIGetDefault("GUI", entry.setting, "0"));
                });
                // Stands outside the step above so that it also runs after a value that could not
                // be read; the button then shows the flag as it was before.
                button->setChecked(std::string(entry.setting) == "MarkEndsBackplot"
                                       ? mf::MarkEndsBackplot
                                       : startFlags[entry.setting]);
            }
        }
    }
    // Measured anew on each call because the button size can change with the settings. A first
    // button 24 pixels wide makes both controls 120 wide.
    trap::Step(where, [&] {
        // The combo and the slider are five first buttons of the graphics toolbar wide.
        const int width =
            5 * tbr_Graph->widgetForAction(tbr_Graph->actions().at(0))->sizeHint().width();
        cbo_Style->setFixedWidth(width);
        sld_Speed->setFixedWidth(width);
    });
    // Both pagers take their scroll-button size from the editor toolbar's first button.
    int pagerButtonSize = 0;
    // Half the button's height: 26 pixels give 13. If this step fails the size stays 0, which
    // Pager::setButtonSize raises to 1.
    trap::Step(where, [&] {
        pagerButtonSize =
            tbr_Text->widgetForAction(tbr_Text->actions().at(0))->sizeHint().height() / 2;
    });
    for (const auto &[pager, toolbar] :
         {std::pair{pgr_Text, tbr_Text}, std::pair{pgr_Graph, tbr_Graph}}) {
        // The toolbar is already the pager's child, so the last call only lays it out again, now
        // with the new height and button size.
        trap::Step(where, [&] {
            pager->setFixedHeight(toolbar->sizeHint().height());
            pager->setScrollValue(m_UI::PagerScrollValue);
            pager->setAutoScroll(mf::ProgramOptions.AutoScroll);
            pager->setButtonSize(pagerButtonSize);
            pager->setBackColor(m_UI::ToQColor(m_UI::AccentColor));
            pager->setChild(toolbar);
        });
    }
}

// Both toolbars end in the same dispatcher, which gets the bare key and not the toolbar it came
// from. A key used on both toolbars would therefore mean the same command.
void MF::tbr_Text_ButtonClick(const std::string &key)
{
    Mnu_Distribute(key);
}

// For a checkable button Qt has already switched the check state when this runs, so code behind it
// reads the new state from the button.
void MF::tbr_Graph_ButtonClick(const std::string &key)
{
    Mnu_Distribute(key);
}
