/*
 * Loads the bundled font files and makes their family the application default. install needs an
 * existing QGuiApplication, as the font database does.
 */
#include "platform/applicationfont.h"

#include "platform/platformlog.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace {

// Where the interface's resources keep the faces.
const QString kFaces = QStringLiteral(":/fonts/Onest");

} // namespace

QString ApplicationFont::family()
{
    return QStringLiteral("Onest");
}

bool ApplicationFont::install()
{
    bool found = false;
    const QDir faces(kFaces);
    for (const QString& file : faces.entryList({QStringLiteral("*.ttf")}, QDir::Files)) {
        const int id = QFontDatabase::addApplicationFont(faces.filePath(file));
        // A file that fails to load is skipped, so the other weights still get their chance.
        if (id < 0) {
            qCWarning(lcPlatform) << "the face" << file << "could not be read";
            continue;
        }
        // One face reporting the expected family name is enough.
        found = found || QFontDatabase::applicationFontFamilies(id).contains(family());
    }
    if (!found)
        return false;
    QFont font = QGuiApplication::font();
    font.setFamily(family());
    QGuiApplication::setFont(font);
    return true;
}
