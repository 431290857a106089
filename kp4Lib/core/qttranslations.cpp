#include "core/qttranslations.h"

#include "core/corelog.h"
#include "core/qtmissingtranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTranslator>

namespace {

// QtKeychain's own texts (a refusal's reason), in the catalogue its package installs beside
// its data.
void installKeychainCatalogue()
{
    const QString folder = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                  QStringLiteral("qt6keychain/translations"),
                                                  QStandardPaths::LocateDirectory);
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (folder.isEmpty()
        || !translator->load(QLocale(QLocale::Russian, QLocale::Russia),
                             QStringLiteral("qtkeychain"), QStringLiteral("_"), folder)) {
        qCWarning(lcCore) << "no Russian catalogue of QtKeychain";
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
}

} // namespace

bool QtTranslations::install()
{
    static QTranslator* installed = nullptr;
    if (installed)
        return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    // "qt" is the meta catalogue: it pulls in qtbase, qtdeclarative and the other modules'.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qt"),
                          QStringLiteral("_"), folder)) {
        qCWarning(lcCore) << "no Russian catalogue of Qt in" << folder;
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installKeychainCatalogue();
    // Installed last, so asked first: it knows only the texts the catalogue lacks.
    QCoreApplication::installTranslator(new QtMissingTranslations(QCoreApplication::instance()));
    installed = translator;
    return true;
}
