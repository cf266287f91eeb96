#include "MainWindowServices.h"

namespace mf {

namespace {
Services idle;
Services *installed = nullptr;
} // namespace

Services &get()
{
    return installed ? *installed : idle;
}

void install(Services *services)
{
    installed = services;
}

} // namespace mf
