#pragma once

#include <QString>

// The run being followed, kept in the settings store ("aiChat/activeRun*") so that a restart
// attaches to it again where its stream broke off.
struct ActiveRunRecord
{
    QString runId;
    QString conversationId;
    qint64 lastEventId = 0;

    static ActiveRunRecord load();
    static void save(const ActiveRunRecord& record);
    static void clear();
};
