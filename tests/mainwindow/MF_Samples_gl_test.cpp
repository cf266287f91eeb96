// Every shipped sample, handed to the program as a command-line argument, opens in the
// main window with the real view control: the editor takes the sample's dialect and the
// view holds one drawing per visible move of the program.

#include "mainwindow/MF.h"

#include "core/m_App.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "platform/MessageBox.h"
#include "platform/editor/CmaxCtl.h"

#include "SealedEnvironment.h"
#include "resources_support.h"
#include "VektraTestRegistry.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

struct Sample
{
    const char *file;
    const char *dialect;
};

void PrintTo(const Sample &sample, std::ostream *out)
{
    *out << sample.file;
}

class Samples : public testing::TestWithParam<Sample>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(vektratest::registerControl());
        restest::useShippedSettings();
        f_DOC::controlFactory = nullptr;
        window = restest::loadMainWindow();
        ASSERT_NE(window, nullptr);
        window->show();
    }
    void TearDown() override
    {
        restest::unloadMainWindow();
    }

    MF *window = nullptr;
    platform::msgbox::Script boxes;
};

TEST_P(Samples, opensFromTheCommandLineAndIsDrawn)
{
    const Sample sample = GetParam();
    const std::string path = testenv::sourceDir() + "/data/Samples/" + sample.file;
    m_Files::LoadByCommand({path});
    QCoreApplication::processEvents();
    ASSERT_EQ(m_Files::DocCount, 1) << "no box expected, got " << boxes.shown().size();
    f_DOC *doc = m_Files::Docs[1];
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Doc_FileFullName(), path);
    EXPECT_EQ(doc->Editor().Language(), sample.dialect);
    ASSERT_TRUE(doc->View().isValid());
    for (int i = 0; i < 300 && doc->View().OpenGLInfo().empty(); ++i)
        vektratest::wait(10);
    ASSERT_FALSE(doc->View().OpenGLInfo().empty()) << "no GL context";

    std::int32_t drawn = 0;
    for (std::int32_t i = 1; i <= doc->ED_Count; ++i) {
        const interpret::ElementData &e = doc->ED[static_cast<std::size_t>(i)];
        const bool shown = e.LayerIndex > 0 &&
                           static_cast<std::size_t>(e.LayerIndex) < doc->LayerListe.size() &&
                           doc->LayerListe[static_cast<std::size_t>(e.LayerIndex)].Visible == 1;
        if (shown && e.Kind != interpret::KindEmpty)
            ++drawn;
    }
    EXPECT_GT(drawn, 0) << "the sample draws something";
    EXPECT_EQ(doc->View().GetCount(0), drawn);
    EXPECT_FALSE(doc->Changed()) << "opening is no edit";
    EXPECT_TRUE(boxes.shown().empty()) << boxes.shown().front().text;
}

INSTANTIATE_TEST_SUITE_P(Shipped, Samples,
                         testing::Values(Sample{"plate_dina.nc", "dina"}, Sample{"shaft_dinb.mpf", "dinb"},
                                         Sample{"flange_dinc.iso", "dinc"},
                                         Sample{"contour_heidenhain.h", "heidenhain"},
                                         Sample{"frame_iselncp.ncp", "iselncp"},
                                         Sample{"pens_hpgl.plt", "hpgl"}, Sample{"layers_dxf.dxf", "dxf"}),
                         [](const testing::TestParamInfo<Sample> &info) {
                             std::string name = info.param.dialect;
                             return name;
                         });

} // namespace
