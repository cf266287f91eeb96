// The dialect combo of the graphics toolbar.
#include "MF.h"

#include "core/Dialects.h"
#include "core/ErrorTrap.h"
#include "core/m_VBExtensions.h"
#include "document/ActiveDocument.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QTimer>

void MF::connectStyleCombo()
{
    // A change of the selection (by the user or by code) runs the handler; a user's pick
    // of the entry already selected changes nothing in the combo but runs it too.
    connect(cbo_Style, &QComboBox::currentIndexChanged, this, [this] {
        // Filling the entries at start-up is no choice.
        if (!loadDone)
            return;
        styleIndexJustChanged = true;
        QTimer::singleShot(0, this, [this] { styleIndexJustChanged = false; });
        cbo_Style_Click();
    });
    connect(cbo_Style, &QComboBox::activated, this, [this] {
        if (styleIndexJustChanged)
            styleIndexJustChanged = false;
        else
            cbo_Style_Click();
    });
}

void MF::cbo_Style_Click()
{
    constexpr const char *where = "MF.cbo_Style_Click";
    auto editor = [this]() -> mf::DocEditor & {
        mf::ActiveDocument *document = activeDocument();
        mf::DocEditor *cmax = document ? document->Cmax() : nullptr;
        if (!cmax)
            throw m_VBExtensions::RuntimeError(91,
                                               "Object variable or With block variable not set");
        return *cmax;
    };
    std::string before;
    trap::Step(where, [&] { before = editor().Language(); });
    const int index = cbo_Style->currentIndex();
    const bool known = index >= 0 && index <= static_cast<int>(dialects::All.size());
    const dialects::Dialect &dialect = known && index < static_cast<int>(dialects::All.size())
                                           ? dialects::All[std::size_t(index)]
                                           : dialects::Plain;
    const std::string icon(dialect.icon);
    // The refresh selects the entry from the editor's language, so it leaves the language
    // as it is (an editor language of no dialect keeps its colouring).
    trap::Step(where, [&] {
        if (known && !StyleComboUpdating)
            editor().SetLanguage(std::string(dialect.name));
    });
    trap::Step(where, [&] {
        QWidget *form = ActiveForm();
        if (!form)
            throw m_VBExtensions::RuntimeError(91,
                                               "Object variable or With block variable not set");
        const QImage picture = imgl_ChildIcon.picture(imgl_ChildIcon.index(icon));
        const QIcon windowIcon = picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture));
        form->setWindowIcon(windowIcon);
        if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
            sub->setWindowIcon(windowIcon);
    });
    if (StyleComboUpdating)
        return;
    QCoreApplication::processEvents();
    trap::Step(where, [&] { RDisp("cbo_Style_Click"); });
    trap::Step(where, [&] {
        if (editor().Language() != before)
            activeDocument()->GrafikMachen("MF.cbo_Style_Click");
    });
}
