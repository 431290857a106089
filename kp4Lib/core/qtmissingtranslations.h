#pragma once

#include <QTranslator>

// The Russian texts of Qt's own Quick dialogs that Debian's catalogue of Qt 6.4 leaves in
// English (the file dialog's "Filter" and "File name"). Installed after that catalogue, it is
// asked first and answers only for these texts, so every other text still comes from Qt's.
class QtMissingTranslations : public QTranslator
{
    Q_OBJECT

public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return false; }
};
