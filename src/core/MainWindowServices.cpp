/*
 * Holds the one process-wide services pointer, unlocked and not owned; while it is null, callers
 * get a static do-nothing object.
 */
#include "MainWindowServices.h"

#include <QImage>
#include <QPixmap>

namespace mf {

namespace {
Services idle;
Services *installed = nullptr;
} // namespace

std::vector<QPixmap> Services::EditorImages() const
{
    return {};
}

QImage Services::MenuImage(const std::string &key) const
{
    return {};
}

Services &get()
{
    return installed ? *installed : idle;
}

void install(Services *services)
{
    installed = services;
}

} // namespace mf
