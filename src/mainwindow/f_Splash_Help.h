#pragma once

#include <QWidget>

class QLabel;

/// The start picture: the program's picture QV_SPLASH without border or caption, centred
/// on the screen, from the start until the main window has been set up. A picture that
/// cannot be loaded leaves it empty.
class f_Splash_Help : public QWidget
{
public:
    static f_Splash_Help *instance();
    /// Loads and shows it (Form_Load); errors are reported as "in f_Splash_Help.Form_Load"
    /// and the next step runs.
    static void load();
    static void unload();

    ~f_Splash_Help() override;

    QLabel *img_Bildchen = nullptr;

private:
    f_Splash_Help();
    void Form_Load();
};
