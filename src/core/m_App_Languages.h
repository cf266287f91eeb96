#pragma once

#include <string>
#include <string_view>

/// The NC dialects as languages of the editor control, and the language of a file.
namespace m_App {

/// Registers the dialect (one of "dina", "dinb", "dinc", "heidenhain", "iselncp", "hpgl",
/// "dxf") as an editor language from its section of the settings file: its blank-separated
/// lists (keywords, TagEntities, operators, SingleLineComments, ScopeKeywords1,
/// ScopeKeywords2, StringDelims, EscapeChar, TerminatorChar) with the blanks around them
/// removed and every inner blank made a line feed, LanguageStyle as a 16-bit number, case
/// sensitivity on. Editors set to the dialect colour by the new definition at once. A
/// section without keys registers empty lists and style 0; a style beyond 16 bits is
/// reported by the error trap and counts as 0.
void RegisterSprache(std::string_view dialect);

/// The editor language of a file: the first dialect, in the order dina, dinb, dinc,
/// iselncp, heidenhain, hpgl, dxf, whose Extensions list holds the path's extension (the
/// text after the path's last ".", lower-cased; "" without a "."), compared exactly;
/// otherwise the editor's own language of the extension ("cnc" gives "dina"), else "".
std::string SetSyntax(std::string_view path);

} // namespace m_App
