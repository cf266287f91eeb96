#include "f_DOC.h"

#include "f_Layer.h"

#include "core/m_Screen.h"

#include <QApplication>
#include <QPointer>

#include <algorithm>

void f_DOC::SetLayerListe(std::int16_t LayerNummer, std::int16_t Status)
{
    if (LayerNummer < 1 || LayerNummer > layerCount ||
        static_cast<std::size_t>(LayerNummer) >= LayerListe.size())
        return;
    const auto row = static_cast<std::size_t>(LayerNummer);
    const interpret::LayerRow &current = LayerListe[row];
    // The next read copies each layer's flag by name from the old rows. A read that made
    // layers leaves the old rows equal to the current ones; should they fall short, they
    // are completed from the current rows so that the flag set here is the one carried.
    if (OldLayerListeRows.empty())
        OldLayerListeRows.emplace_back();
    for (std::size_t k = OldLayerListeRows.size(); k <= row; ++k)
        OldLayerListeRows.push_back(LayerListe[k]);
    if (OldLayerListeRows[row].Name == current.Name) {
        OldLayerListeRows[row].Visible = Status;
    } else {
        const auto old =
            std::find_if(OldLayerListeRows.begin() + 1, OldLayerListeRows.end(),
                         [&](const interpret::LayerRow &r) { return r.Name == current.Name; });
        if (old != OldLayerListeRows.end())
            old->Visible = Status;
        else
            OldLayerListeRows.push_back({current.Name, Status});
    }
    hasOldLayers = true;
    LayerListe[row].Visible = Status;
}

void f_DOC::ShowLayerDialog()
{
    QWidget *owner = m_Screen::MainForm();
    if (!owner)
        owner = window();
    // The owner deletes a dialog it outlives only with itself; the pointer tells.
    QPointer<f_Layer> dialog(new f_Layer(*this, owner));
    if (f_Layer::showModal)
        f_Layer::showModal(*dialog);
    else
        dialog->exec();
    if (dialog)
        dialog->deleteLater();
}
