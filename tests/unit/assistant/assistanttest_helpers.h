/*
 * Turns a whole chat model into a list of short strings, so that a test can compare a transcript
 * in one check and read the difference when it fails.
 */
#pragma once

#include "assistant/chatmessagesmodel.h"

#include <QString>
#include <QStringList>

// One line per transcript row, as QML reads it: type, shown content (of an answer, which its
// blocks show, its text as kept) and the fields that are set, e.g.
// "assistant|Ответ|run=run-1|sources=2".
inline QStringList describeTranscript(const ChatMessagesModel& model)
{
    using Roles = ChatMessagesModel::ChatRoles;
    QStringList lines;
    for (int i = 0; i < model.rowCount(); ++i) {
        const QModelIndex index = model.index(i);
        const QString type = index.data(Roles::TypeRole).toString();
        QString line =
                type + QLatin1Char('|')
                + (type == QLatin1String("assistant") ? model.rows().at(i).content
                                                      : index.data(Roles::ContentRole).toString());
        // The parts follow a fixed order (streaming, status, run, feedback, file, sources,
        // attachments), and expected strings must be written in the same order to match.
        if (index.data(Roles::IsStreamingRole).toBool())
            line += QStringLiteral("|streaming");
        const auto add = [&line](const char* name, const QString& value) {
            if (!value.isEmpty())
                line += QStringLiteral("|%1=%2").arg(QLatin1String(name), value);
        };
        add("status", index.data(Roles::ToolStatusRole).toString());
        add("run", index.data(Roles::RunIdRole).toString());
        add("feedback", index.data(Roles::FeedbackRole).toString());
        add("file", index.data(Roles::FileIdRole).toString());
        // An empty list gives an empty string and not "0", so add() leaves the field out; a list
        // of three gives "3".
        const auto count = [](const QVariant& list) {
            const qsizetype size = list.toList().size();
            return size ? QString::number(size) : QString();
        };
        add("sources", count(index.data(Roles::SourcesRole)));
        add("attachments", count(index.data(Roles::AttachmentsRole)));
        lines.append(line);
    }
    return lines;
}
