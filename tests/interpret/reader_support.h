#pragma once

// Helpers the reader tests share: a progress sink that records, program text from lines,
// the non-empty elements of a result, and test names from row captions.

#include "interpret/ElementData.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace readertest {

class QuietProgress : public interpret::ProgressSink
{
public:
    void Init(std::int32_t total) override { inits.push_back(total); }
    void Show(std::int32_t) override { ++shows; }
    void Reset() override { ++resets; }
    std::vector<std::int32_t> inits;
    int shows = 0;
    int resets = 0;
};

/// The lines joined by CR LF, as the editor hands its text over (no final line end).
inline std::string crlf(const std::vector<std::string> &lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i)
            text += "\r\n";
        text += lines[i];
    }
    return text;
}

/// The reader input of a text in an editor language, with its line count.
inline interpret::ReaderInput inputOf(const std::string &text, const std::string &language,
                                      const interpret::NCSettings &settings = {})
{
    interpret::ReaderInput in;
    in.Text = text;
    in.LineCount = std::max(1, interpret::countLines(text));
    in.Language = language;
    in.Settings = settings;
    return in;
}

/// The elements of a read without its empty slots.
inline std::vector<interpret::ElementData> elements(const interpret::ReadResult &r)
{
    std::vector<interpret::ElementData> out;
    for (std::size_t i = 1; i < r.ED.size(); ++i) {
        if (r.ED[i].Kind != interpret::KindEmpty)
            out.push_back(r.ED[i]);
    }
    return out;
}

/// A row caption as a test name: every character but letters and digits becomes "_".
inline std::string caseName(const std::string &name)
{
    std::string out;
    for (char c : name)
        out.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return out;
}

struct P3
{
    double x, y, z;
};

constexpr double eps = 1e-6;

} // namespace readertest
