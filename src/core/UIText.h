#pragma once

#include "m_App.h"

#include <QString>

namespace m_App {

/// UI text n as the windows show it; empty for a number outside the table.
inline QString UIText(int number)
{
    if (number < 0 || number >= LangStrCount)
        return {};
    return QString::fromStdString(LangStr[static_cast<std::size_t>(number)]);
}

} // namespace m_App
