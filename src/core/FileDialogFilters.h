#pragma once

#include <QStringList>

#include <string_view>

namespace m_Files {

/// A filter list "description|patterns|..." (patterns separated by ";") as the file
/// dialogs' entries "description (patterns)": a description's own pattern text in
/// parentheses is dropped (the entry shows the patterns itself), "*.*" becomes "*" so files
/// without an extension are listed too, and an entry without patterns is left out.
QStringList FileDialogFilters(std::string_view filter);

} // namespace m_Files
