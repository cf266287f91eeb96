#pragma once

#include "interpret/ElementData.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <string>

class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;
class f_DOC;

/// The layer dialog of one document: a two-column grid with a bulb (on or off) and the
/// layer's name on the layer's colour. A click on a bulb switches that layer and redraws
/// the view at once; All on and Invert act on every layer; OK keeps the flags, Cancel
/// gives back those the document had when the dialog loaded. Closing it any other way
/// keeps the flags, like OK.
///
/// Grid rows follow the layer rows: grid row 0 is the fixed header row, grid row i shows
/// layer row i of the document as the last fill found it. The grid always shows the
/// document's flags as they stood at the last fill; every change goes to the document
/// first and the grid is filled again from it.
///
/// The document may go away while the dialog is open (the drawing lets the message loop
/// run): the dialog then changes nothing and only closes.
class f_Layer : public QDialog
{
    Q_OBJECT
public:
    /// Loads the dialog for the document (Form_Load); owner is its parent window.
    explicit f_Layer(f_DOC &document, QWidget *owner = nullptr);
    ~f_Layer() override;

    /// Runs a loaded dialog modally; unset, exec(). Tests put a hook here that drives the
    /// dialog and returns, so that no test waits for a user.
    static inline std::function<void(f_Layer &dialog)> showModal;

    // Controls, named as the form names them.
    QTableWidget *Grid = nullptr;
    QWidget *pic_Bottom = nullptr;
    QPushButton *cmd_AllOn = nullptr;
    QPushButton *cmd_InvertAll = nullptr;
    QPushButton *cmd_OK = nullptr;
    QPushButton *cmd_Cancel = nullptr;
    QLabel *lbl_NoLayers = nullptr;
    /// Hidden helpers: the two bulb pictures, and the label that measures text.
    QLabel *pic_AN = nullptr;
    QLabel *pic_AUS = nullptr;
    QLabel *lbl_Test = nullptr;

    /// The document had no layers when the dialog loaded.
    bool NoLayers() const { return noLayers; }
    /// Name and flag of every layer at load; rows 1..count, row 0 unused.
    const interpret::LayerList &SavedLayers() const { return savedLayers; }

    void Layer_Captions();
    void ApplyColors();
    /// Fills the grid from the document's layer list.
    void Layer_Update();
    /// Flips every layer, then draws once.
    void InvertLayers();

    void cmd_AllOn_Click();
    void cmd_InvertAll_Click();
    void cmd_OK_Click();
    void cmd_Cancel_Click();
    /// A mouse button released over the grid at pos (grid coordinates).
    void Grid_MouseUp(Qt::MouseButton button, QPoint pos);

    /// The grid cell under pos (grid coordinates): row 0 is the header row, rows 1.. the layer
    /// rows. False when pos is over no cell.
    bool hitTest(QPoint pos, int &row, int &col) const;
    /// The rectangle of a cell in grid coordinates (row 0: the header cell); empty outside.
    QRect cellRect(int row, int col) const;
    /// The picture a cell shows (null when none).
    QImage cellPicture(int row, int col) const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void layOut();
    /// The document's flag of layer row i, -1 for a row it lacks.
    std::int32_t flagOf(std::int32_t row) const;

    QPointer<f_DOC> doc;
    interpret::LayerList savedLayers{1};
    bool noLayers = false;
    bool inGridClick = false;
};
