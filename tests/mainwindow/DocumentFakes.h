/*
 * Replaces a document window, its editor and its view by fakes that write the calls they get into
 * one shared log. Because the three share it, a test can compare the order of calls across them
 * with a single list. State that commands query, such as the selection or the axis switch, sits in
 * public fields that a test sets beforehand and reads afterwards. Some setters change only their
 * field, so their effect has to be checked there and not in the log.
 */
#pragma once

#include "document/ActiveDocument.h"

#include <QCloseEvent>
#include <QWidget>

#include <string>
#include <vector>

/// A document window with a recording editor and view, for the command tests.
namespace cmdtest {

using Log = std::vector<std::string>;

// An editor that records what it is asked to do.
class FakeEditor : public mf::DocEditor
{
public:
    // Keeps a reference to the caller's log, which must outlive the editor.
    explicit FakeEditor(Log &log) : log(log) {}
    // One switch answers all five Can queries, so a test cannot allow undo while refusing paste.
    bool can = false;
    std::string language;
    std::string text = "G0 X1\r\nT2\r\n";
    mf::EditorRange selection{3, 7, 3, 7};

    bool CanUndo() const override { return can; }
    bool CanRedo() const override { return can; }
    bool CanCut() const override { return can; }
    bool CanCopy() const override { return can; }
    bool CanPaste() const override { return can; }
    void Undo() override { log.push_back("Undo"); }
    void Redo() override { log.push_back("Redo"); }
    void Cut() override { log.push_back("Cut"); }
    void Copy() override { log.push_back("Copy"); }
    void Paste() override { log.push_back("Paste"); }
    void SetSelText(const std::string &value) override
    {
        // The log entry leaves out the inserted text; a test that cares about it reads this field.
        inserted = value;
        log.push_back("SetSelText");
    }
    bool ExecuteCmd(int command) override
    {
        log.push_back("ExecuteCmd " + std::to_string(command));
        // Reports success for any command number, so a refused command cannot be played with this
        // fake.
        return true;
    }
    mf::EditorRange GetSel(bool normalise) const override
    {
        // Writing to the log is possible in a const method because the member is a reference. The
        // request is recorded with its flag, but the same selection is returned either way.
        log.push_back(normalise ? "GetSel normalised" : "GetSel");
        return selection;
    }
    void SetCaretPos(std::int32_t line, std::int32_t column) override
    {
        log.push_back("SetCaretPos " + std::to_string(line) + " " + std::to_string(column));
    }
    void PrintContents() override { log.push_back("PrintContents"); }
    void SetFindText(const std::string &value) override { log.push_back("FindText " + value); }
    std::string Language() const override { return language; }
    void SetLanguage(const std::string &value) override
    {
        language = value;
        log.push_back("SetLanguage " + value);
    }
    std::string Text() const override { return text; }
    // Counts bytes, not characters.
    std::int32_t TextLength() const override { return std::int32_t(text.size()); }
    int BookmarkCount() const override { return bookmarks; }
    void setReadOnly(bool value) override { readOnly = value; }

    int bookmarks = 0;
    bool readOnly = false;

    std::string inserted;

private:
    Log &log;
};

// Plays the drawing view for commands that set the mode, zoom, viewing direction, axis or bounding
// box. The queries return the fields without logging, so only actions show up in a call list.
class FakeView : public mf::DocView
{
public:
    explicit FakeView(Log &log) : log(log) {}
    bool axis = true;
    bool bounds = false;
    bool boundsInteractive = false;
    // A start value unlike the colours the tests expect, so that a match shows that the colour was
    // set.
    std::uint32_t boundsColor = 12345;
    std::uint32_t back = 0;
    std::int32_t mode = 0;

    std::int32_t Mode() override { return mode; }

    void setMode(std::int32_t value) override
    {
        mode = value;
        log.push_back("Mode " + std::to_string(value));
    }
    void SetZoom(std::int32_t zoom) override { log.push_back("SetZoom " + std::to_string(zoom)); }
    void SetView(std::int32_t view) override { log.push_back("SetView " + std::to_string(view)); }
    bool ShowAxis() override { return axis; }
    void setShowAxis(bool value) override
    {
        axis = value;
        log.push_back(std::string("ShowAxis ") + (value ? "on" : "off"));
    }
    bool ShowBounds() override { return bounds; }
    // The three bounding box setters leave no log entry; tests read the fields.
    void setShowBounds(bool value) override { bounds = value; }
    void setShowBoundsInteractive(bool value) override { boundsInteractive = value; }
    void setBoundsColor(std::uint32_t color) override { boundsColor = color; }
    std::uint32_t BackColor() override { return back; }
    void Refresh() override { log.push_back("Refresh"); }

private:
    Log &log;
};

// A document window with its editor and view; its close may be refused as a save
// question answered with Cancel refuses it.
class FakeDocument : public QWidget, public mf::ActiveDocument
{
public:
    // The initialisers use the parameter named log, not the member, which is bound only after
    // editor and view. All three end up referring to the same list.
    FakeDocument(Log &log, int fnum) : editor(log), view(log), log(log), number(fnum) {}
    FakeEditor editor;
    FakeView view;
    bool fastFeed = true;
    bool refuseClose = false;
    int layers = 0;
    std::string path;

    std::string Doc_FileFullName() const override { return path; }

    int FNum() const override { return number; }
    mf::DocEditor *Cmax() override { return &editor; }
    mf::DocView *BP() override { return &view; }
    bool ShowFastFeed() const override { return fastFeed; }
    void setShowFastFeed(bool value) override
    {
        fastFeed = value;
        log.push_back(std::string("ShowFastFeed ") + (value ? "on" : "off"));
    }
    int LayerCount() const override { return layers; }
    void FastFeedOnOff() override { log.push_back("FastFeedOnOff"); }
    void Animation() override
    {
        // Records the global stop flag as it stands at the call, which lets a test see whether it
        // was cleared before the animation started.
        log.push_back(std::string("Animation, stop flag ") + (mf::AnimationStop ? "on" : "off"));
    }
    void GeoInfo_Copy() override { log.push_back("GeoInfo_Copy"); }
    void GeoInfo_Hide(bool DoHide) override
    {
        log.push_back(std::string("GeoInfo_Hide ") + (DoHide ? "yes" : "no"));
    }
    void GrafikMachen(const std::string &fromWhere) override
    {
        log.push_back("GrafikMachen " + fromWhere);
    }
    void ShowLayerDialog() override { log.push_back("f_Layer"); }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // Ignoring the event makes close() return false and keeps the widget, so the sub window
        // around it stays open as well.
        if (refuseClose)
            event->ignore();
        else
            event->accept();
    }

private:
    Log &log;
    int number;
};

} // namespace cmdtest
