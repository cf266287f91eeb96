#include "resources_support.h"

#include "SealedEnvironment.h"

#include <QBuffer>

#include <fstream>
#include <sstream>

namespace restest {

std::string bundlePath()
{
    return testenv::buildDir() + "/share/quarn/ZOTH_RES24.rcc";
}

std::string fixturePath()
{
    return testenv::buildDir() + "/tests/mainwindow/fixture.rcc";
}

std::vector<IconRow> iconTable()
{
    std::ifstream in(testenv::sourceDir() + "/resources/icons/icons.tsv");
    std::vector<IconRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        IconRow row;
        std::string sizes;
        std::getline(fields, row.key, '\t');
        std::getline(fields, row.source, '\t');
        std::getline(fields, sizes, '\t');
        if (sizes != "-") {
            std::istringstream list(sizes);
            std::string size;
            while (std::getline(list, size, ','))
                row.sizes.push_back(std::stoi(size));
        }
        rows.push_back(row);
    }
    return rows;
}

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

std::string scratchFile(const std::string &name, const std::string &content)
{
    const std::string path = testenv::folders().scratch + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

} // namespace restest
