#pragma once

#include "api/answergate.h"

#include <QLoggingCategory>
#include <QString>

#include <exception>

Q_DECLARE_LOGGING_CATEGORY(lcCore)

// The log line of a request that failed, by what its failure comes to: a failure line (critical)
// only for one that is told, as its ticket still holds; "overtaken" (info) for one that a newer
// request or the end of its account overtook, or that was cut short for it, so the failure
// lines of the log are the failures the owner sees.
void logFailure(const QString& where, AnswerGate::Verdict verdict, const std::exception& error);
void logFailure(const QString& where, AnswerGate::Verdict verdict, const QString& message);
