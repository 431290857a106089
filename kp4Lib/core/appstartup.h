#pragma once

#include <QUrl>

class QGuiApplication;

// What the entry function does, kept in the library so the start-up itself can be tested.
class AppStartup
{
public:
    AppStartup() = delete;

    static QUrl mainUrl();

    // Names the settings store is filed under, the version and its build code, the style, and
    // how many memory arenas the allocator may keep.
    static void configureApplication(QGuiApplication& app);

    // Builds AppCore, loads `rootUrl` and runs the event loop; -1 when the root object cannot
    // be created.
    static int exec(QGuiApplication& app, const QUrl& rootUrl);
};
