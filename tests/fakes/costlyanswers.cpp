/*
 * Makes long Markdown texts by repeating a short unit up to a set length. `names` lists what
 * `answer` understands, and `answer` turns a name into a text with fixed content, so equal names
 * give equal texts. Sizes count QString characters, not bytes.
 */
#include "costlyanswers.h"

#include "assistant/chatmessagesmodel.h"

#include <functional>

namespace CostlyAnswers {

namespace {

const QString kEnd = QStringLiteral("\n\nИтог: выручка выросла.");

// Lines of `line(i)` up to `size` characters in all.
QString linesUpTo(qsizetype size, const std::function<QString(int)>& line)
{
    QString text;
    for (int i = 0; text.size() < size; ++i)
        text += line(i);
    text.truncate(size);
    return text;
}

// The opener counts towards the 128 * 1024 characters, and nothing closes the block.
QString openBlock(const QString& opener, const QString& unit)
{
    return opener + linesUpTo(128 * 1024 - opener.size(), [&unit](int) { return unit; });
}

QString linkLines(const QString& kind, qsizetype size)
{
    // Room is kept for the ending, so the whole text comes to `size`. The lines have no blank line
    // between them and so form one paragraph, which the ending's own blank line closes.
    const qsizetype body = size - kEnd.size();
    if (kind == QLatin1String("images"))
        return linesUpTo(body, [](int) { return QStringLiteral("![a](b)\n"); }) + kEnd;
    if (kind == QLatin1String("photos"))
        return linesUpTo(body,
                         [](int i) {
                             return QStringLiteral("![Фото %1](https://cdn.example.net/p/%1.jpg)\n")
                                     .arg(i);
                         })
               + kEnd;
    return linesUpTo(body,
                     [](int i) {
                         return QStringLiteral("[Заказ №%1](https://kp.example.net/orders/%1) — 1 "
                                               "250 ₽\n")
                                 .arg(i);
                     })
           + kEnd;
}

} // namespace

QStringList names()
{
    QStringList all;
    for (const char* kind : {"images", "photos", "orders"}) {
        for (const char* size : {"16", "64", "256", "cap"})
            all.append(QStringLiteral("%1 %2").arg(QLatin1String(kind), QLatin1String(size)));
    }
    return all + QStringList{"fence", "pre", "comment", "no spaces", "paragraphs"};
}

QString answer(const QString& name)
{
    const qsizetype cap = ChatMessagesModel::kMaxAnswerLength;
    if (name == QLatin1String("fence"))
        return openBlock(QStringLiteral("```sql\n"), QStringLiteral("select 1;\n\n"));
    if (name == QLatin1String("pre"))
        return openBlock(QStringLiteral("<pre>\n"), QStringLiteral("строка\n\n"));
    if (name == QLatin1String("comment"))
        return openBlock(QStringLiteral("<!--\n"), QStringLiteral("заметка\n\n"));
    // Each repeat is two characters, so with the 9 in front the text ends 7 short of an even cap.
    if (name == QLatin1String("no spaces"))
        return QStringLiteral("Начало.\n\n") + QStringLiteral("*_").repeated(cap / 2 - 8);
    if (name == QLatin1String("paragraphs"))
        return linesUpTo(1000 * 1000, [](int i) {
            return QStringLiteral("Выручка точки %1 за день выросла.\n\n").arg(i);
        });
    // "photos 64" splits into the kind and 64 * 1024 = 65536 characters. A new name without a size
    // needs its own branch above.
    const QString kind = name.section(QLatin1Char(' '), 0, 0);
    const QString size = name.section(QLatin1Char(' '), 1, 1);
    return linkLines(kind, size == QLatin1String("cap") ? cap : size.toLongLong() * 1024);
}

} // namespace CostlyAnswers
