#pragma once

#include <QJSValue>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

// A script function that QML handed to a slot as its last argument. Copies share one call: the
// first call reaches the script and later ones do nothing, so a chain of requests with several
// exits can never answer twice. Called only on the GUI thread, where the script engine lives.
class ScriptCallback
{
public:
    explicit ScriptCallback(const QJSValue& function);

    void call(const QJSValueList& arguments = {}) const;
    bool wasCalled() const { return m_state->called; }

    // The text a script is given for a failure: the system's own message where it has one.
    static QString errorText(const std::exception& error);
    // The end of a chain for failures that reach it: logs where, then calls with the text.
    std::function<void(const std::exception&)> failureHandler(const char* where) const;

private:
    struct State
    {
        QJSValue function;
        bool called = false;
    };
    std::shared_ptr<State> m_state;
};
