#pragma once

// Qt's own texts (standard buttons, the file dialog, text field menus) in Russian, as the
// interface's own texts are, whatever the system's locale: Debian's catalogues of Qt itself
// (qt6-translations-l10n), read from Qt's translations folder, with the few texts they lack
// (QtMissingTranslations).
class QtTranslations
{
public:
    QtTranslations() = delete;

    // Installs the catalogue on the application once; false (and a warning) when it is not
    // there, and Qt's texts stay in English.
    static bool install();
};
