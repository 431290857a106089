#include "core/qtmissingtranslations.h"

#include <cstring>

namespace {

struct Text
{
    const char* context;
    const char* source;
    const char* russian;
};

// The context of a text of a QML file is the file's name: the non-native FileDialog.qml of
// every style.
constexpr Text kTexts[] = {
        {"FileDialog", "Filter", "Фильтр"},
        {"FileDialog", "File name", "Имя файла"},
};

} // namespace

QString QtMissingTranslations::translate(const char* context, const char* sourceText,
                                         const char* disambiguation, int n) const
{
    Q_UNUSED(n)
    if (!context || !sourceText || (disambiguation && *disambiguation))
        return {};
    for (const Text& text : kTexts) {
        if (std::strcmp(text.context, context) == 0 && std::strcmp(text.source, sourceText) == 0)
            return QString::fromUtf8(text.russian);
    }
    return {};
}
