#pragma once

#include "api/kpexception.h"
#include "assistant/kpllmapi.h"

#include <QFuture>
#include <QString>

// The client pointed at the local fake: plain HTTP, the proxy decides where it goes.
class TestLlmApi : public KPLlmApi
{
public:
    explicit TestLlmApi(QObject* parent = nullptr)
        : KPLlmApi(parent)
    {
        m_baseUrl = QStringLiteral("http://ai.example.net");
    }
};

// The text a finished future failed with, or empty when it did not fail.
template<typename T>
QString failureText(QFuture<T> future)
{
    try {
        future.waitForFinished();
    } catch (const KPException& failure) {
        return failure.message();
    } catch (...) {
        return QStringLiteral("<foreign exception>");
    }
    return {};
}
