// The transfer dialog's profiles: the list, loading, storing, new and delete.
#include "f_V24.h"

#include "Reception.h"
#include "SendJob.h"

#include "core/UIText.h"
#include "core/m_App.h"
#include "core/m_CCR_Common.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The blocker lasts until the function returns, so filling a box from a profile does not run its
// change handler. Style_Load runs the handlers itself once all values are in place.
void setBoxText(QLineEdit *box, const std::string &text)
{
    const QSignalBlocker quiet(box);
    box->setText(QString::fromStdString(text));
}

void setBoxText(QPlainTextEdit *box, const std::string &text)
{
    const QSignalBlocker quiet(box);
    box->setPlainText(QString::fromStdString(text));
}

} // namespace

// Rebuilds the list from the stored profiles, each item carrying its profile number as item data,
// then selects and loads the first one. A caller that wants another profile selected must choose
// it afterwards.
void f_V24::Style_FillList()
{
    {
        // Clearing the list and adding its first item both change the current index in Qt.
        // Unblocked, those changes could load a profile while the list is half built.
        const QSignalBlocker quiet(cbo_AllStyles);
        cbo_AllStyles->clear();
        for (const transfer::StyleEntry &entry : transfer::listStyles())
            cbo_AllStyles->addItem(QString::fromStdString(entry.name), entry.number);
    }
    if (cbo_AllStyles->count() > 0) {
        {
            const QSignalBlocker quiet(cbo_AllStyles);
            cbo_AllStyles->setCurrentIndex(0);
        }
        // The selection above was made silently, so the handler is called directly and the first
        // profile loads exactly once.
        cbo_AllStyles_Click();
    }
    // Listing never enables the new button again.
    if (cbo_AllStyles->count() >= transfer::styleCount)
        cmd_EditStyle[0]->setEnabled(false);
}

transfer::ProfileValues f_V24::shownValues() const
{
    transfer::ProfileValues values;
    // A list without a selection gives -1 here, and setShownValues hands the same -1 back, which
    // leaves that list unselected again.
    for (std::size_t i = 0; i < R_Set.size(); ++i)
        values.receive[i] = R_Set[i]->currentIndex();
    for (std::size_t i = 0; i < S_Set.size(); ++i)
        values.send[i] = S_Set[i]->currentIndex();
    values.strip = R_Set_Strip->text().toStdString();
    values.firstLines = S_Set_FirstLines->toPlainText().toStdString();
    values.lastLines = S_Set_LastLines->toPlainText().toStdString();
    values.eol = S_Set_EOL->text().toStdString();
    values.drop = S_Set_Drop->text().toStdString();
    return values;
}

void f_V24::setShownValues(const transfer::ProfileValues &values)
{
    for (std::size_t i = 0; i < R_Set.size(); ++i) {
        const QSignalBlocker quiet(R_Set[i]);
        R_Set[i]->setCurrentIndex(values.receive[i]);
    }
    for (std::size_t i = 0; i < S_Set.size(); ++i) {
        const QSignalBlocker quiet(S_Set[i]);
        S_Set[i]->setCurrentIndex(values.send[i]);
    }
    setBoxText(R_Set_Strip, values.strip);
    setBoxText(S_Set_FirstLines, values.firstLines);
    setBoxText(S_Set_LastLines, values.lastLines);
    setBoxText(S_Set_EOL, values.eol);
    setBoxText(S_Set_Drop, values.drop);
}

void f_V24::Style_Load(int number)
{
    // Starts from what the dialog shows, so a value that loadStyle leaves untouched keeps its
    // present setting.
    transfer::ProfileValues values = shownValues();
    transfer::loadStyle(number, values);
    setShownValues(values);
    // Lists set to the index they already had raise nothing, so every handler runs here.
    runOptionHandlers();
    cmd_OK->setEnabled(true);
}

void f_V24::Style_Save(int number)
{
    // The values are collected before saveStyle begins, so input handled by processEvents while it
    // runs cannot alter what is being stored.
    transfer::saveStyle(number, shownValues(), [] { QCoreApplication::processEvents(); });
}

void f_V24::cbo_AllStyles_Click()
{
    if (StyleListLoading)
        return;
    const int position = cbo_AllStyles->currentIndex();
    if (position < 0)
        return;
    CurrentStyle = static_cast<std::int16_t>(cbo_AllStyles->itemData(position).toInt());
    // The list position is remembered here, not the profile number. With profiles 1, 3 and 4
    // listed, choosing the second writes position 1 while CurrentStyle becomes 3.
    transfer::writeLast(position);
    Style_Load(CurrentStyle);
}

void f_V24::cmd_Settings_OK_Click()
{
    // Without a profile in use there is no number to store under.
    if (CurrentStyle >= 1 && CurrentStyle <= transfer::styleCount)
        Style_Save(CurrentStyle);
    ToggleSettingsPanel();
}

void f_V24::cmd_Settings_Cancel_Click()
{
    ToggleSettingsPanel();
}

// Index 0 opens the naming mode, and 2 or 3 leaves it, both restoring the caption and the option
// groups. Index 1 stands apart and touches neither.
void f_V24::cmd_EditStyle_Click(int index)
{
    // While a name is being typed the option groups and the settings buttons are hidden, so the
    // settings cannot be stored or closed halfway through.
    auto showOptions = [this](bool on) {
        sco_Empfang->setVisible(on);
        sco_Senden->setVisible(on);
        cmd_Settings_OK->setVisible(on);
        cmd_Settings_Cancel->setVisible(on);
    };
    auto endNaming = [&] {
        lbl_Configuration->setText(m_App::UIText(291));
        txt_NewStyle->hide();
        cmd_EditStyle[2]->hide();
        cmd_EditStyle[3]->hide();
    };
    switch (index) {
    case 0:
        lbl_Configuration->setText(m_App::UIText(433));
        showOptions(false);
        txt_NewStyle->clear();
        txt_NewStyle->show();
        txt_NewStyle->raise();
        txt_NewStyle->setFocus();
        for (QPushButton *b : {cmd_EditStyle[2], cmd_EditStyle[3]}) {
            b->show();
            b->raise();
        }
        break;
    case 2: {
        const std::string name = txt_NewStyle->text().toStdString();
        endNaming();
        std::vector<transfer::StyleEntry> listed;
        for (int i = 0; i < cbo_AllStyles->count(); ++i)
            listed.push_back(
                {cbo_AllStyles->itemText(i).toStdString(), cbo_AllStyles->itemData(i).toInt()});
        const int number = transfer::smallestFreeNumber(listed);
        // When the number lies above styleCount nothing is written, and the dialog just returns to
        // the options.
        if (number <= transfer::styleCount) {
            transfer::writeName(number, name);
            Style_FillList();
            // Refilling has selected the first profile, so the new one is looked up by its number,
            // which need not match its position. The result is -1 if the listing lacks it.
            const int position = cbo_AllStyles->findData(number);
            if (position >= 0)
                cbo_AllStyles->setCurrentIndex(position);
        }
        showOptions(true);
        break;
    }
    case 3:
        endNaming();
        showOptions(true);
        break;
    case 1: {
        const int position = cbo_AllStyles->currentIndex();
        if (position < 0)
            return;
        const std::string text =
            m_App::LangStr[480] + "\r\n\r\n" + cbo_AllStyles->itemText(position).toStdString();
        // The second button, No, is the default, so pressing Enter straight away keeps the
        // profile.
        const std::int32_t answer = m_CCR_Common::MsgBoxW(
            text,
            m_CCR_Common::vbYesNo | m_CCR_Common::vbExclamation | m_CCR_Common::vbDefaultButton2,
            m_App::LangStr[479]);
        if (answer != m_CCR_Common::vbYes)
            return;
        // Deletion goes by the number in the item data, because gaps in the numbering make
        // positions differ from numbers.
        transfer::deleteName(cbo_AllStyles->itemData(position).toInt());
        Style_FillList();
        break;
    }
    default:
        break;
    }
}

void f_V24::txt_NewStyle_KeyDown(int &keyCode, int shift)
{
    // Other keys leave keyCode unchanged, so ordinary typing still reaches the box.
    if (keyCode == 13) {
        keyCode = 0;
        cmd_EditStyle_Click(2);
    } else if (keyCode == 27) {
        keyCode = 0;
        cmd_EditStyle_Click(3);
    }
}

void f_V24::txt_NewStyle_LostFocus()
{
    sco_Empfang->setEnabled(true);
    sco_Senden->setEnabled(true);
}
