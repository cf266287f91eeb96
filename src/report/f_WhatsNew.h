#pragma once

#include <QDialog>
#include <QIcon>
#include <QSize>
#include <QStringList>

#include <string_view>

class QCheckBox;
class QLabel;
class QPushButton;
class QSizeGrip;
class QToolBar;
class QUrl;

namespace platform {
class HtmlView;
}

namespace report {

/// The pages of a news folder: the files (no folders, no hidden files) whose name ends in
/// ".htm" in any letter case, sorted code unit by code unit.
QStringList ListNewsPages(const QString &folder);

/// Sorts pages[lo..hi] with the Hoare partition around the middle element, comparing
/// code unit by code unit.
void QuickSortStrings(QStringList &pages, int lo, int hi);

/// The page an opening shows for the stored "GUI"/"WhatsNew" and n pages: the one after
/// the stored index, wrapping to the first. A stored text that is no whole number, or an
/// index outside -1 .. n - 1, opens the first page.
int OpeningPage(std::string_view stored, int n);

/// The window size in pixels from "Window"/"WhatsNew_WH" ("w,h"): exactly two parts that
/// are positive numbers, else 800 x 600; a side larger than the work area becomes 0.7 of
/// the work area's side.
QSize NewsWindowSize(std::string_view stored, QSize workArea);

/// The what's-new viewer: the news pages one at a time, the arrows stepping through them
/// with wrap-around, the counter in the title, and the choice to open it at every start.
/// Only the pages of the news folder load inside; http and https links open in the
/// desktop's browser, and any other link does nothing.
class f_WhatsNew : public QDialog
{
    Q_OBJECT
public:
    /// The arrows' images come from the owner's large buttons.
    f_WhatsNew(QWidget *owner, const QIcon &previous = {}, const QIcon &next = {});

    QStringList NewsPages;
    bool NoPages = true;
    int CurrentPage = -1;
    QString BaseCaption;

    platform::HtmlView *Browser = nullptr;
    QWidget *pic_Bottom = nullptr;
    QToolBar *tbr_Prev = nullptr;
    QToolBar *tbr_Next = nullptr;
    QCheckBox *chk_ShowOnStart = nullptr;
    QPushButton *cmd_Cancel = nullptr;
    QSizeGrip *lbl_Grip = nullptr;
    QLabel *lbl_Error = nullptr;

    void ShowFile(int i);
    void ShowPrev();
    void ShowNext();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

public:
    void done(int result) override;

private:
    void Init_Captions();
    void Init_Colors();
    void Init_Toolbars(const QIcon &previous, const QIcon &next);
    void Init_BottomBar();
    void Init_ArrangeControls();
    bool ListNewsPages();
    void pic_Bottom_Resize();
    void linkClicked(const QUrl &link);
    void Form_Unload();
};

} // namespace report
