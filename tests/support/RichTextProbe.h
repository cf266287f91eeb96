#pragma once

// What a test reads of a rich-text box beyond its plain text.

#include "platform/RichTextBox.h"

#include <QColor>
#include <QTextCharFormat>
#include <QTextCursor>

#include <optional>

namespace testenv {

/// The foreground colour of character `pos` of the box's document, none for the default.
inline std::optional<QColor> colourAt(const platform::RichTextBox &box, int pos)
{
    QTextCursor cursor(box.document());
    cursor.setPosition(pos + 1);
    const QTextCharFormat format = cursor.charFormat();
    if (!format.hasProperty(QTextFormat::ForegroundBrush))
        return std::nullopt;
    return format.foreground().color();
}

} // namespace testenv
