#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// The source folders include one another one way only, in the order the build places them
// (src/CMakeLists.txt). Every #include "folder/..." line under src/ is checked against it.
namespace {

namespace fs = std::filesystem;

std::vector<std::string> words(const std::string &text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

/// The order: each folder's layer (peers share one), the peer edges allowed and the folders
/// no other folder includes.
struct Layers
{
    std::map<std::string, int> rank;
    std::set<std::pair<std::string, std::string>> peerEdges;
    std::set<std::string> sealed;

    /// layers: "a b|c d" (peers joined by "|"); edges: "from>to ..."; sealed: "x ...".
    static Layers parse(const std::string &layers, const std::string &edges,
                        const std::string &sealed)
    {
        Layers out;
        int rank = 0;
        for (const std::string &layer : words(layers)) {
            std::istringstream peers(layer);
            for (std::string folder; std::getline(peers, folder, '|');)
                out.rank[folder] = rank;
            ++rank;
        }
        for (const std::string &edge : words(edges)) {
            const std::size_t arrow = edge.find('>');
            out.peerEdges.emplace(edge.substr(0, arrow), edge.substr(arrow + 1));
        }
        for (const std::string &folder : words(sealed))
            out.sealed.insert(folder);
        return out;
    }

    static Layers ofBuild()
    {
        return parse(QUARN_LAYERS, QUARN_LAYER_PEER_EDGES, QUARN_LAYER_SEALED);
    }
};

/// One include: the folder of the including file and the included path as written.
struct Edge
{
    std::string from;
    std::string included;
};

/// What is wrong with one include; "" when it keeps the order. An include without a folder
/// names a file beside the including one; a folder that is not a source folder (a Qt or
/// system header written with quotes) is not ours to check.
std::string fault(const Layers &layers, const Edge &edge,
                  const std::set<std::string> &sourceFolders)
{
    const std::size_t slash = edge.included.find('/');
    if (edge.included.rfind("../", 0) == 0 || edge.included.find("/../") != std::string::npos)
        return "reaches around the folders with \"..\"";
    if (slash == std::string::npos)
        return {};
    const std::string to = edge.included.substr(0, slash);
    if (!sourceFolders.count(to) && !layers.rank.count(to))
        return {};
    if (!layers.rank.count(edge.from))
        return "folder " + edge.from + " has no place in the layer order";
    if (!layers.rank.count(to))
        return "folder " + to + " has no place in the layer order";
    if (edge.from == to)
        return {};
    if (layers.sealed.count(to))
        return to + " is included by no other folder";
    const int fromRank = layers.rank.at(edge.from);
    const int toRank = layers.rank.at(to);
    if (toRank > fromRank)
        return "points up from " + edge.from + " to " + to;
    if (toRank == fromRank && !layers.peerEdges.count({edge.from, to}))
        return "joins the peers " + edge.from + " and " + to;
    return {};
}

/// Every include of every file under src/, with the file's path for the message.
std::vector<std::pair<std::string, Edge>> includesUnder(const fs::path &src)
{
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::pair<std::string, Edge>> out;
    for (const auto &entry : fs::recursive_directory_iterator(src)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        const fs::path relative = fs::relative(entry.path(), src);
        if (std::distance(relative.begin(), relative.end()) < 2)
            continue; // the program's main sits above every folder
        const std::string folder = relative.begin()->string();
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch match;
            if (std::regex_search(line, match, include))
                out.push_back(
                    {relative.string() + ":" + std::to_string(number), {folder, match[1]}});
        }
    }
    return out;
}

std::set<std::string> foldersOf(const fs::path &src)
{
    std::set<std::string> out;
    for (const auto &entry : fs::directory_iterator(src)) {
        if (entry.is_directory())
            out.insert(entry.path().filename().string());
    }
    return out;
}

} // namespace

TEST(IncludeLayers, theCheckCatchesEveryWrongEdge)
{
    const Layers layers = Layers::parse("platform core interpret vktcontract viewcontrol document "
                                        "settings|editortools|export|transfer|report mainwindow",
                                        "export>settings", "viewcontrol");
    const std::set<std::string> folders = {"platform",    "core",       "interpret",
                                           "viewcontrol", "document",   "settings",
                                           "export",      "mainwindow", "stray"};
    struct Case
    {
        Edge edge;
        bool wrong;
    };
    const Case cases[] = {
        {{"core", "platform/Registry.h"}, false},
        {{"mainwindow", "document/f_DOC.h"}, false},
        {{"document", "f_DOC.h"}, false},
        {{"document", "document/m_VKT.h"}, false},
        {{"viewcontrol", "viewcontrol/VktScene.h"}, false},
        {{"export", "settings/NumberBox.h"}, false},
        {{"core", "ui_dialog/form.h"}, false},
        {{"interpret", "core/MainWindowServices.h"}, false},
        {{"interpret", "document/f_DOC.h"}, true},
        {{"document", "mainwindow/ActiveDocument.h"}, true},
        {{"platform", "core/m_App.h"}, true},
        {{"settings", "export/Writer.h"}, true},
        {{"report", "transfer/Port.h"}, true},
        {{"document", "viewcontrol/VktControl.h"}, true},
        {{"mainwindow", "viewcontrol/VktScene.h"}, true},
        {{"stray", "core/m_App.h"}, true},
        {{"core", "stray/x.h"}, true},
        {{"core", "../platform/Registry.h"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.edge.from + " includes " + c.edge.included);
        EXPECT_EQ(!fault(layers, c.edge, folders).empty(), c.wrong)
            << fault(layers, c.edge, folders);
    }
}

TEST(IncludeLayers, theBuildPlacesEverySourceFolder)
{
    const Layers layers = Layers::ofBuild();
    EXPECT_LT(layers.rank.at("platform"), layers.rank.at("core"));
    EXPECT_LT(layers.rank.at("document"), layers.rank.at("mainwindow"));
    for (const std::string &folder : foldersOf(fs::path(testenv::sourceDir()) / "src"))
        EXPECT_TRUE(layers.rank.count(folder)) << folder << " has no place in src/CMakeLists.txt";
}

TEST(IncludeLayers, everyIncludeUnderSrcKeepsTheOrder)
{
    const fs::path src = fs::path(testenv::sourceDir()) / "src";
    const Layers layers = Layers::ofBuild();
    const std::set<std::string> folders = foldersOf(src);
    const auto includes = includesUnder(src);
    ASSERT_GT(includes.size(), 500u) << "the sources were not found";
    for (const auto &[where, edge] : includes) {
        const std::string wrong = fault(layers, edge, folders);
        EXPECT_TRUE(wrong.empty()) << where << ": #include \"" << edge.included << "\" " << wrong;
    }
}
