#include "VektraPropPage.h"

#include <QLabel>
#include <QWidget>

namespace vektra {

namespace {

// The page is laid out in dialog units of an 8-point sans-serif font: 4 units across
// and 8 down are the font's average character width (6 px) and height (13 px) at 96 dpi.
int dluX(int units)
{
    return units * 6 / 4;
}
int dluY(int units)
{
    return units * 13 / 8;
}

} // namespace

com::HRESULT VektraPropPage::GetTitle(std::string &title)
{
    title = "General";
    return com::S_OK;
}

com::HRESULT VektraPropPage::CreatePage(QWidget *parent, QWidget **page)
{
    if (!page)
        return com::E_POINTER;
    auto *widget = new QWidget(parent);
    widget->setObjectName("VektraPropPage");
    widget->setFixedSize(dluX(250), dluY(62));
    auto *text = new QLabel("This control has no additional properties", widget);
    text->setObjectName("lbl_Text");
    text->setGeometry(dluX(7), dluY(7), dluX(236), dluY(48));
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setWordWrap(true);
    *page = widget;
    return com::S_OK;
}

} // namespace vektra
