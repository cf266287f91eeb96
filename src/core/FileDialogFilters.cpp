/*
 * Turns a "|"-separated filter list into dialog entries, taking the parts in pairs.
 */
#include "FileDialogFilters.h"

#include <QString>

namespace m_Files {

QStringList FileDialogFilters(std::string_view filter)
{
    const QStringList parts =
        QString::fromUtf8(filter.data(), static_cast<qsizetype>(filter.size()))
            .split(QLatin1Char('|'));
    QStringList entries;
    // A last description without a patterns part is dropped, and an empty filter gives no entries.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        QString patterns =
            QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')).trimmed();
        if (patterns.isEmpty())
            continue;
        patterns.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        if (description.contains(QLatin1Char('(')))
            description = description.left(description.indexOf(QLatin1Char('('))).trimmed();
        // For example, "NC (*.nc)|*.nc;*.*" ends up as "NC (*.nc *)".
        entries << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return entries;
}

} // namespace m_Files
