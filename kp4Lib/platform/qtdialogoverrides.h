#pragma once

#include <QQmlAbstractUrlInterceptor>

class QQmlEngine;

// Puts the interface's own QML in place of a part of Qt's non-native Quick dialogs, which are
// shown where the platform has no dialog of its own. Qt lays out a file row's size and date
// within the width of the dialog's filter box, which a phone-wide window squeezes below the
// texts, so they overlap and run off the row's left edge; the interface's row lays them out
// within the row itself.
class QtDialogOverrides : public QQmlAbstractUrlInterceptor
{
public:
    QUrl intercept(const QUrl& url, DataType type) override;

    // Gives `engine` the overrides; the one instance outlives every engine.
    static void install(QQmlEngine& engine);
};
