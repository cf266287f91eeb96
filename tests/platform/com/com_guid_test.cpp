/*
 * Checks how GUID text is read and written and how result codes are described. Parsing takes hex
 * digits of either case but insists on braces, length and dash positions; writing gives upper
 * case, so the text can change in a round trip while the value stays. Result codes print as eight
 * hex digits, followed by a meaning where one is known.
 */
#include "platform/com/Guid.h"
#include "platform/com/HResult.h"

#include <gtest/gtest.h>

namespace {

TEST(Guid, ParsesAndWritesTheBracedForm)
{
    const auto g = com::Guid::parse("{6991841e-cb49-4202-8BBE-F63BC0668C5F}");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->data1, 0x6991841Eu);
    EXPECT_EQ(g->data2, 0xCB49);
    EXPECT_EQ(g->data3, 0x4202);
    EXPECT_EQ(g->data4[0], 0x8B);
    EXPECT_EQ(g->data4[7], 0x5F);
    EXPECT_EQ(g->toString(), "{6991841E-CB49-4202-8BBE-F63BC0668C5F}") << "written upper-case";
    EXPECT_EQ(com::Guid::parse(g->toString()), g);
}

TEST(Guid, RefusesMalformedText)
{
    const char *bad[] = {
        "",
        "6991841E-CB49-4202-8BBE-F63BC0668C5F",    // no braces
        "{6991841E-CB49-4202-8BBE-F63BC0668C5F",   // no closing brace
        "{6991841E-CB49-4202-8BBE-F63BC0668C5FF}", // too long
        "{6991841E-CB494202-8BBE--F63BC0668C5F}",  // dash moved
        "{6991841G-CB49-4202-8BBE-F63BC0668C5F}",  // not hex
        "{6991841E-CB49-4202-8BBE-F63BC0668C5 }",  // blank
    };
    for (const char *text : bad)
        EXPECT_FALSE(com::Guid::parse(text)) << text;
    // Evaluated by the compiler, so guidOf must stay usable in constant expressions. It has no
    // empty result as parse does, hence the null value for bad text.
    static_assert(com::guidOf("nonsense").isNull(), "a malformed literal gives the null Guid");
}

TEST(HResult, DescribesCodesInHex)
{
    EXPECT_EQ(com::describe(com::REGDB_E_CLASSNOTREG), "0x80040154 (class not registered)");
    EXPECT_EQ(com::describe(com::S_OK), "0x00000000 (success)");
    EXPECT_EQ(com::describe(com::hr(0x80001234)), "0x80001234");
    EXPECT_TRUE(com::failed(com::CTL_E_SETNOTSUPPORTED));
    EXPECT_TRUE(com::succeeded(com::S_FALSE));
}

} // namespace
