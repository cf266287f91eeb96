#include "m_App.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>
#include <vector>

namespace m_App {

namespace {

// The translators installed now; the application only borrows them.
std::vector<std::unique_ptr<QTranslator>> &installed()
{
    static std::vector<std::unique_ptr<QTranslator>> translators;
    return translators;
}

} // namespace

void UseQtTranslations(std::int16_t languageIndex)
{
    std::vector<std::unique_ptr<QTranslator>> &translators = installed();
    for (const std::unique_ptr<QTranslator> &translator : translators)
        QCoreApplication::removeTranslator(translator.get());
    translators.clear();
    // Qt's own texts are English: only German needs Qt's translations.
    if (languageIndex != 0 || !QCoreApplication::instance())
        return;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale german(QLocale::German, QLocale::Germany);
    // The widgets' and dialogs' texts, and the serial port's reasons the transfer shows.
    for (const char *catalogue : {"qtbase", "qtserialport"}) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(german, QString::fromLatin1(catalogue), QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator.get()))
            translators.push_back(std::move(translator));
    }
}

} // namespace m_App
