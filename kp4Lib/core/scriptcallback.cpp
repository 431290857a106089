/*
 * Passes the outcome of asynchronous work to a script function at most once, through state that
 * its copies share.
 */
#include "core/scriptcallback.h"

#include "api/kpexception.h"
#include "core/corelog.h"

ScriptCallback::ScriptCallback(const QJSValue& function)
    : m_state(std::make_shared<State>())
{
    m_state->function = function;
}

void ScriptCallback::call(const QJSValueList& arguments) const
{
    if (m_state->called)
        return;
    // Marked before the call, so a script that re-enters this callback finds it spent.
    m_state->called = true;
    if (m_state->function.isCallable())
        m_state->function.call(arguments);
}

QString ScriptCallback::errorText(const std::exception& error)
{
    if (const auto* known = dynamic_cast<const KPException*>(&error))
        return known->message();
    return QString::fromLocal8Bit(error.what());
}

std::function<void(const std::exception&)> ScriptCallback::failureHandler(const char* where) const
{
    // The copy keeps the shared state alive; where is held as a bare pointer and must outlive the
    // handler.
    return [done = *this, where](const std::exception& error) {
        const QString message = errorText(error);
        qCCritical(lcCore) << where << message;
        done.call({message});
    };
}
