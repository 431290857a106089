#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;

// Test-side set-up shared by every test executable: a throwaway settings scope, the Russian
// locale, and the application-wide proxy that routes every request to an in-process fake.
namespace TestEnvironment {

// Call before QCoreApplication: names, settings folder and locale.
void prepare();
// Points every network access manager at the fake listening on 127.0.0.1:port.
void useProxy(quint16 port);
void clearProxy();
// The folder the settings of this run are written to.
QString settingsDir();

} // namespace TestEnvironment
