#pragma once

// The document fixture with the real view control: the built library is registered into
// the test's own registry and every new document window creates the control itself.

#include "document_support.h"

#include "VektraTestRegistry.h"

namespace doctest {

struct RealView : Documents
{
    void SetUp() override
    {
        Documents::SetUp();
        ASSERT_TRUE(vektratest::registerControl());
        f_DOC::controlFactory = nullptr;
    }
};

using vektratest::wait;

} // namespace doctest
