/*
 * Keeps the followed run under three separate settings keys, which load(), save() and clear() have
 * to treat alike.
 */
#include "assistant/activerunrecord.h"

#include <QSettings>

namespace {

constexpr auto kRunId = "aiChat/activeRunId";
constexpr auto kRunConversation = "aiChat/activeRunConversation";
constexpr auto kRunSeq = "aiChat/activeRunSeq";

} // namespace

ActiveRunRecord ActiveRunRecord::load()
{
    const QSettings settings;
    // Keys that were never written read as empty texts and 0, so a caller tells "no run" by the
    // empty runId.
    return {settings.value(QLatin1String(kRunId)).toString(),
            settings.value(QLatin1String(kRunConversation)).toString(),
            settings.value(QLatin1String(kRunSeq)).toLongLong()};
}

void ActiveRunRecord::save(const ActiveRunRecord& record)
{
    QSettings settings;
    settings.setValue(QLatin1String(kRunId), record.runId);
    settings.setValue(QLatin1String(kRunConversation), record.conversationId);
    settings.setValue(QLatin1String(kRunSeq), qlonglong(record.lastEventId));
}

void ActiveRunRecord::clear()
{
    // Removing the keys makes the next load() return an empty record.
    QSettings settings;
    settings.remove(QLatin1String(kRunId));
    settings.remove(QLatin1String(kRunConversation));
    settings.remove(QLatin1String(kRunSeq));
}
