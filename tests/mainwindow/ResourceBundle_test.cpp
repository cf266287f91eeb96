/*
 * Loads pictures out of the built bundle and out of the program itself and checks their sizes,
 * transparency and coverage. The icon table drives one check from the build's side, while the two
 * fixed lists drive another from the program's side, so an icon dropped from the table is still
 * noticed. Pictures are read in two ways: as raw PNG data, which keeps the transparency, and
 * through the program's own loader, which puts them on white.
 */
#include "resources_support.h"

#include "mainwindow/c_ResFromDLL.h"
#include "mainwindow/m_PNG_Resource.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

// The bundle the build made from resources/icons/icons.tsv, and the program's own
// pictures.

namespace {

class ResourceBundle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        holder.LibraryFilePath(restest::bundlePath());
        // A fatal failure in SetUp skips the test body, so no case goes on without a bundle.
        ASSERT_NE(holder.hLibrary(), 0) << "no bundle at " << restest::bundlePath();
    }

    // The PNG file of that resource, decoded with its transparency.
    QImage raw(const std::string &name)
    {
        QByteArray data;
        // A failed load gives a null image. Its size is 0 by 0, so the size checks of the callers
        // fail and print the name.
        if (!holder.DLL_LoadDataA(name, data, "PNG"))
            return {};
        return QImage::fromData(data, "PNG");
    }

    c_ResFromDLL holder;
};

TEST_F(ResourceBundle, everyKeyOfTheTableIsThereAtEverySizeItLists)
{
    const std::vector<restest::IconRow> table = restest::iconTable();
    // A lower bound guards against a table that was read as empty or cut short, which would let
    // the loop below pass with little or nothing checked.
    ASSERT_GE(table.size(), 90u);
    std::set<std::string> keys;
    for (const restest::IconRow &row : table) {
        EXPECT_TRUE(keys.insert(row.key).second) << "key listed twice: " << row.key;
        // A row without sizes is stored under its bare key. Only its presence is checked, since
        // the table gives no size to compare with.
        if (row.sizes.empty()) {
            EXPECT_FALSE(raw(row.key).isNull()) << row.key;
            continue;
        }
        for (int size : row.sizes) {
            const std::string name = row.key + "_" + std::to_string(size);
            const QImage image = raw(name);
            EXPECT_EQ(image.size(), QSize(size, size)) << name;
            // Not a blank square: the icon covers part of its square.
            if (!image.isNull()) {
                // Counts the pixels that are more than half opaque; faint edges do not add to the
                // cover.
                int covered = 0;
                for (int y = 0; y < size; ++y)
                    for (int x = 0; x < size; ++x)
                        covered += qAlpha(image.pixel(x, y)) > 128;
                // The division is a whole-number one: at size 24 it is 576 / 10 = 57, so at least
                // 58 pixels must be covered.
                EXPECT_GT(covered, size * size / 10) << name;
            }
        }
    }
}

// What the program loads: the 85 menu icons at 24 pixels, the 47 toolbar icons at every
// small size, the two arrows at every large size, the dialogs' pictures.
const char *const menuIcons[] = {
    "pointer_yellow",
    "preview_play",
    "preview_stop",
    "editor_next_t",
    "editor_next_z",
    "editor_next_f",
    "editor_next_s",
    "backplot_bbox",
    "backplot_fastfeed",
    "backplot_front",
    "backplot_left",
    "backplot_orbit",
    "backplot_origin",
    "backplot_pan",
    "backplot_perspective",
    "backplot_refresh",
    "backplot_right",
    "backplot_top",
    "backplot_zoom",
    "backplot_zoomall",
    "cad_layer_2",
    "cad_new",
    "editor_bookmarkclear",
    "editor_bookmarknext",
    "editor_bookmarkprev",
    "editor_bookmarktoggle",
    "editor_copy",
    "editor_cut",
    "editor_goto",
    "editor_ncscale",
    "editor_open_2",
    "editor_paste",
    "editor_print",
    "editor_renumber",
    "editor_replace",
    "editor_save",
    "editor_save_ignore",
    "editor_saveas",
    "editor_search",
    "editor_searchforward",
    "editor_searchprev",
    "editor_selectall",
    "editor_selectline",
    "editor_tolower",
    "editor_toollist",
    "editor_toupper",
    "editor_whitespace",
    "editor_whitespace_a",
    "erase",
    "f1",
    "flag_de",
    "flag_es",
    "flag_fr",
    "flag_it",
    "flag_nl",
    "flag_pg",
    "flag_pl",
    "flag_uk",
    "missing",
    "options",
    "redo",
    "refresh",
    "release",
    "tips",
    "transfer_receive",
    "transfer_send",
    "undo",
    "view_colored",
    "view_zoomall",
    "view_zoomminus",
    "view_zoomnext",
    "view_zoomplus",
    "view_zoomprev",
    "view_zoomwindow",
    "wplan_rename",
    "bulb_on",
    "bulb_off",
    "cad_geoinfo",
    "child_t",
    "child_d",
    "child_g",
    "child_h",
    "child_i",
    "child_n",
    "child_p",
};
// These keys are asked for at four sizes, the menu keys at 24 only, so an icon used in both places
// has to stand in both lists.
const char *const toolbarIcons[] = {
    "cad_new",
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
    "editor_saveas",
};

TEST_F(ResourceBundle, holdsWhatTheProgramLoads)
{
    // The counts are pinned, so adding or dropping an entry above means changing the number here
    // too.
    ASSERT_EQ(std::size(menuIcons), 85u);
    ASSERT_EQ(std::size(toolbarIcons), 47u);
    platform::msgbox::Script boxes;
    // Collects 85 menu names, 47 * 4 = 188 toolbar names and 2 * 4 = 8 arrow names, 281 in all. An
    // icon in both lists, such as "undo", is loaded twice at 24, which does no harm.
    std::vector<std::pair<std::string, int>> wanted;
    for (const char *key : menuIcons)
        wanted.emplace_back(key, 24);
    for (const char *key : toolbarIcons)
        for (int size : {24, 32, 48, 64})
            wanted.emplace_back(key, size);
    for (const char *key : {"mod_arrow_prev", "mod_arrow_next"})
        for (int size : {48, 64, 96, 128})
            wanted.emplace_back(key, size);
    for (const auto &[key, size] : wanted) {
        const std::string name = key + "_" + std::to_string(size);
        EXPECT_EQ(holder.DLL_LoadPNG(name).size(), QSize(size, size)) << name;
    }
    // These pictures have one fixed size and go by their plain name, without a size suffix.
    for (const char *picture : {"EMPTY_SPACE_REMOVE", "EMPTY_SPACE_ADD", "EMPTY_SPACE_LINES"})
        EXPECT_EQ(holder.DLL_LoadPNG(picture).size(), QSize(240, 72)) << picture;
    // The right sizes are not enough: loading must not have raised a message either.
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ResourceBundle, flagsKeepTheirProportionsOnTheSquare)
{
    // A 4:3 flag fills 18 of the 24 rows; the three rows above and below stay clear.
    const QImage flag = raw("flag_de_24");
    ASSERT_EQ(flag.size(), QSize(24, 24));
    // Six columns are sampled across the full width. Row 1 lies in the clear band of rows 0 to 2,
    // row 12 in the flag, row 22 in the clear band of rows 21 to 23.
    for (int x = 0; x < 24; x += 4) {
        EXPECT_EQ(qAlpha(flag.pixel(x, 1)), 0) << x;
        EXPECT_EQ(qAlpha(flag.pixel(x, 12)), 255) << x;
        EXPECT_EQ(qAlpha(flag.pixel(x, 22)), 0) << x;
    }
    // As a picture the clear rows come out white.
    const QImage picture = holder.DLL_LoadPNG("flag_de_24");
    // qRgb carries an alpha of 255, so the comparison asks for opaque white and not merely for
    // white under a clear pixel.
    EXPECT_EQ(picture.pixel(12, 1), qRgb(255, 255, 255));
}

// Runs without the fixture, because these pictures are loaded with no bundle opened first.
TEST(ProgramPictures, startPictureAndProgramIcon)
{
    platform::msgbox::Script boxes;
    const QImage splash = m_PNG_Resource::LoadImageFromCustomRes("QV_SPLASH", "PNG");
    EXPECT_EQ(splash.size(), QSize(480, 300));
    EXPECT_FALSE(splash.hasAlphaChannel());
    const QIcon icon = m_PNG_Resource::LoadIconFromCustomRes("AAA");
    // QIcon scales a picture down but not up, so the size of 256 is met only if the icon holds a
    // picture at least that large.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        EXPECT_EQ(icon.pixmap(QSize(size, size)).size(), QSize(size, size)) << size;
    EXPECT_TRUE(boxes.shown().empty());
}

} // namespace
