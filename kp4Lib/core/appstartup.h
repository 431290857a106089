#pragma once

#include <QUrl>

class DeferredCredentialStore;
class QGuiApplication;
class QQmlApplicationEngine;
class QQmlEngine;
class QQuickWindow;

// What the entry function does, kept in the library so the start-up itself can be tested.
class AppStartup
{
public:
    AppStartup() = delete;

    static QUrl mainUrl();

    // Names the settings store is filed under, the version and its build code, the style, the
    // default font, Qt's own texts in Russian, and how many memory arenas the allocator may keep.
    static void configureApplication(QGuiApplication& app);

    // Builds AppCore with the reading of the stored passwords held back until `load` has
    // shown the window; AppEnv says when they have come.
    static void createCore();

    // The module folders, the guard on remote loads and the overrides of Qt's dialogs: what
    // every engine that loads the interface's window needs.
    static void prepareEngine(QQmlEngine& engine);

    // Builds AppCore unless there is one and loads `rootUrl` into `engine`. Passwords held back
    // by `createCore` are read once the root window has shown its first frame (at once when
    // the root shows no window), so the window never waits for the keychain.
    static void load(QQmlApplicationEngine& engine, const QUrl& rootUrl);

    // Releases the held reads of `passwords` once `window` has shown its first frame: at once
    // when there is no window to show, and after `kFirstFrameWaitMs` when the window draws
    // nothing (it is minimised, or on a desktop out of sight), so that the stored account
    // still signs in and a save asked for meanwhile still happens.
    static void releaseAfterFirstFrame(QQuickWindow* window, DeferredCredentialStore* passwords);
    static constexpr int kFirstFrameWaitMs = 1000;

    // Loads `rootUrl` as `load` does and runs the event loop; -1 when the root object cannot
    // be created.
    static int exec(QGuiApplication& app, const QUrl& rootUrl);
};
