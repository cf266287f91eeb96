/*
 * Asks an object for its page classes, creates each page through the registry and gathers the
 * widgets as tabs of a window-modal dialog. A page that fails to be created or to make its widget
 * is left out, and the others still show.
 */
#include "ControlWindow.h"

#include "Creation.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace com {

QDialog *showPropertyPages(IUnknown *object, QWidget *owner)
{
    if (!object)
        return nullptr;
    ComPtr<IPropertyPages> offer;
    if (failed(object->QueryInterface(IPropertyPages::iid, offer.put())) || !offer)
        return nullptr;
    std::vector<Guid> pages;
    if (failed(offer->GetPages(pages)) || pages.empty())
        return nullptr;

    auto *dialog = new QDialog(owner);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *tabs = new QTabWidget(dialog);
    for (const Guid &clsid : pages) {
        // This reference ends with each turn of the loop, while the widget lives on under the
        // tabs; a widget that needs its page object must hold its own reference.
        ComPtr<IPropertyPage> page;
        if (failed(createInstance(clsid, IPropertyPage::iid, page.put())) || !page)
            continue;
        std::string title;
        page->GetTitle(title);
        QWidget *widget = nullptr;
        if (failed(page->CreatePage(tabs, &widget)) || !widget)
            continue;
        tabs->addTab(widget, QString::fromStdString(title));
    }
    // Counts tabs, not classes, since every page may have failed. The dialog was never shown, so
    // no close will delete it; deleting it here takes the tab widget along.
    if (tabs->count() == 0) {
        delete dialog;
        return nullptr;
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->show();
    return dialog;
}

} // namespace com
