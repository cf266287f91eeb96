#pragma once

#include "CmaxLanguage.h"

#include <Qsci/qscilexercustom.h>

#include <map>
#include <memory>

namespace platform::cmax {

/// Colours one editor's text by a Language, lazily: the editor asks for the lines it is
/// about to show, and only those are coloured. For a language whose lines colour on their
/// own (lineLocal), a request that reaches far past the last coloured line (a jump to the
/// end of a long program) colours only its last lines and remembers the skipped ones as
/// gaps, which styleVisible colours when they come into view.
///
/// Invariant: every line below the editor's end of styling that is in no gap carries the
/// colours of the current language; gaps lie wholly below the end of styling.
class Lexer : public QsciLexerCustom
{
    Q_OBJECT

public:
    explicit Lexer(QObject *parent = nullptr);

    const char *language() const override;
    QString description(int style) const override;
    void styleText(int start, int end) override;

    /// The language to colour by; null colours everything as plain text. Everything is
    /// coloured anew.
    void setLanguage(std::shared_ptr<const Language> language);
    const std::shared_ptr<const Language> &currentLanguage() const { return lang; }

    /// Forgets every colour: the editor asks again for what it shows.
    void restyleAll();
    /// Colours the gaps among the given document lines. Call before painting.
    void styleVisible(long firstLine, long lastLine);
    /// Colours the whole text now (for printing).
    void styleAll();
    /// The text changed from this line on: gaps there are forgotten (the editor's end of
    /// styling has moved before them).
    void textChangedAt(long line);

    /// Lines longer than this many bytes keep the plain class (0: no limit). The editor
    /// measures a line as a whole, piece by piece, and a piece ends at every change of
    /// class: a very long line lays out far sooner in one class, and needs no class
    /// buffer of its size here.
    void setPlainLineLength(long bytes);
    long plainLineLength() const { return plainLength; }

    /// Number of lines remembered as not yet coloured (for tests and benchmarks).
    long gapLines() const;

private:
    long sci(unsigned int message, unsigned long w = 0, long l = 0) const;
    void styleLines(long firstLine, long lastLine);
    void addGap(long first, long last);

    std::shared_ptr<const Language> lang;
    std::map<long, long> gaps; ///< first line -> one past the last line
    long plainLength = 0;
};

} // namespace platform::cmax
