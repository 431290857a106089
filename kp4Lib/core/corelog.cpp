/*
 * Writes one log line for a failed request: the exception overload settles the verdict and the
 * text, then hands both to the text overload, which picks the level.
 */
#include "core/corelog.h"

#include "api/badanswerexception.h"

Q_LOGGING_CATEGORY(lcCore, "kp4.core")

namespace {

QString messageOf(const std::exception& error)
{
    // Tried first, since the bytes of what() have to be decoded by the local encoding and
    // message() does not.
    if (const auto* known = dynamic_cast<const KPException*>(&error))
        return known->message();
    return QString::fromLocal8Bit(error.what());
}

} // namespace

void logFailure(const QString& where, AnswerGate::Verdict verdict, const std::exception& error)
{
    // A read cut short once it was no longer wanted is overtaken, whatever its ticket says now.
    if (dynamic_cast<const StaleAnswerException*>(&error))
        verdict = AnswerGate::Verdict::Overtaken;
    logFailure(where, verdict, messageOf(error));
}

void logFailure(const QString& where, AnswerGate::Verdict verdict, const QString& message)
{
    switch (verdict) {
    case AnswerGate::Verdict::Apply:
        qCCritical(lcCore) << qUtf8Printable(where) << message;
        return;
    case AnswerGate::Verdict::Overtaken:
        // The failure's text is left out here and below; only the place is logged.
        qCInfo(lcCore) << qUtf8Printable(where) << "overtaken";
        return;
    case AnswerGate::Verdict::AccountGone:
        qCInfo(lcCore) << qUtf8Printable(where) << "overtaken: its account has gone";
        return;
    }
}
