/*
 * Shows a borderless picture window while the rest of the start-up runs. load() creates the widget
 * and runs Form_Load, which fetches the picture, sizes the window to it, centres it and forces it
 * to be painted. unload() closes the widget, which also deletes it.
 */
#include "f_Splash_Help.h"

#include "m_PNG_Resource.h"

#include "core/ErrorTrap.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

namespace {

f_Splash_Help *thePicture = nullptr;

} // namespace

f_Splash_Help *f_Splash_Help::instance()
{
    return thePicture;
}

f_Splash_Help::f_Splash_Help() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("f_Splash_Help"));
    // unload() relies on this: its close() call is what gets the widget deleted.
    setAttribute(Qt::WA_DeleteOnClose);
    img_Bildchen = new QLabel(this);
    img_Bildchen->setObjectName(QStringLiteral("img_Bildchen"));
    img_Bildchen->move(0, 0);
    thePicture = this;
}

f_Splash_Help::~f_Splash_Help()
{
    if (thePicture == this)
        thePicture = nullptr;
}

void f_Splash_Help::load()
{
    if (thePicture)
        return;
    (new f_Splash_Help())->Form_Load();
}

void f_Splash_Help::unload()
{
    if (thePicture) {
        f_Splash_Help *picture = thePicture;
        // Reset before closing, so a new load() can follow at once; the destructor clears the
        // pointer only if it still refers to the widget being destroyed.
        thePicture = nullptr;
        picture->close();
    }
}

void f_Splash_Help::Form_Load()
{
    constexpr const char *where = "f_Splash_Help.Form_Load";
    // Each step is trapped on its own, so StopGDIPlus still runs and the window is still shown
    // after a failed picture load.
    trap::StepIn(where, [] { m_PNG_Resource::StartGDIPlus(); });
    trap::StepIn(where, [this] {
        const QImage picture = m_PNG_Resource::LoadImageFromCustomRes("QV_SPLASH", "PNG");
        img_Bildchen->setPixmap(QPixmap::fromImage(picture));
        img_Bildchen->resize(picture.size());
    });
    trap::StepIn(where, [] { m_PNG_Resource::StopGDIPlus(); });
    trap::StepIn(where, [this] {
        setWindowState(Qt::WindowNoState);
        resize(img_Bildchen->size());
        // Example: a 1920 x 1080 screen at the origin has its centre at (959, 539), a 400 x 300
        // picture at (199, 149), so the window goes to (760, 390).
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->geometry().center() - rect().center());
    });
    trap::StepIn(where, [this] {
        show();
        // Painted now: the rest of the start runs before the event loop does.
        QCoreApplication::processEvents();
        repaint();
    });
}
