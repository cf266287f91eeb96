// A program opened from disk into a document window whose view is the real control: the
// view is set up, holds one element per move and draws a frame.
#include "RealView.h"

#include "document/m_Files_Open.h"
#include "document/m_VKT.h"

#include "platform/editor/CmaxCtl.h"

#include <QEventLoop>
#include <QTimer>

using namespace doctest;

TEST_F(RealView, anOpenedProgramIsDrawnInTheView)
{
    std::string program;
    for (int i = 0; i < 200; ++i)
        program += "G1 X" + std::to_string(i) + " Y" + std::to_string(i % 7) + "\r\n";
    program += "G0 Z10\r\nG2 X0 Y0 I-5 J0\r\n";
    m_Files::doOpen(writeFile("real.nc", program));
    f_DOC *d = doc(1);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->View().isValid());
    ASSERT_NE(d->BPWindow(), nullptr);
    for (int i = 0; i < 300 && d->View().OpenGLInfo().empty(); ++i)
        wait(10);
    ASSERT_FALSE(d->View().OpenGLInfo().empty()) << "no GL context";
    std::int32_t elements = 0;
    for (const auto &e : d->ED)
        elements += e.Kind != interpret::KindEmpty ? 1 : 0;
    EXPECT_GT(elements, 190);
    EXPECT_EQ(d->View().GetCount(0), elements) << "one element per move and arc on layer 0";
    EXPECT_EQ(d->View().GetCount(2), 0) << "no end dots unless asked";
    EXPECT_EQ(d->View().CCursor(), 700) << "set up from the graphics settings";
    EXPECT_GT(d->BPWindow()->width(), 0);

    m_VKT::MarkEndsBackplot = true;
    d->Backplot_Draw(true);
    EXPECT_EQ(d->View().GetCount(2), 4 * elements);
    d->View().Render();
    EXPECT_EQ(m_VKT::VKT_GetInfo(), d->View().OpenGLInfo());
    EXPECT_GT(m_VKT::VKT_GetResolution(), 0);
}
