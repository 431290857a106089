// The safe step of the assistant's answers (`safeMarkdown`, then `markdownHtml` as a block
// shown as Markdown takes it) for 4 KB and for 16 KB of each shape that is hard on a Markdown
// reader: the ratio of the times is about 4 when the step grows with the text, 16 when it grows
// with its square. It prints, asserts nothing.
#include "assistant/markdownhtml.h"
#include "assistant/safemarkdown.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>

namespace {

// The least of a few runs: the machine's load only ever adds.
double leastMs(const QString& text, bool html)
{
    double least = 1e18;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QString safe = safeMarkdown(text);
        if (html)
            markdownHtml(safe);
        least = std::min(least, timer.nsecsElapsed() / 1e6);
    }
    return least;
}

QString repeatedTo(const QString& unit, qsizetype size)
{
    return unit.repeated(int(size / unit.size()));
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    struct Shape
    {
        const char* name;
        QString unit;
    };
    const Shape shapes[] = {
            {"comment openers", QStringLiteral("<!--")},
            {"character references", QStringLiteral("&#x3c;")},
            {"named entities", QStringLiteral("&amp;")},
            {"processing instructions", QStringLiteral("<?")},
            {"declarations", QStringLiteral("<!A ")},
            {"CDATA openers", QStringLiteral("<![CDATA[")},
            {"tag openers", QStringLiteral("<a ")},
            {"emphasis openers", QStringLiteral("*a")},
            {"code span openers", QStringLiteral("`a")},
            {"bracket openers", QStringLiteral("[a")},
            {"links", QStringLiteral("[a](https://help.example.net) ")},
            {"escapes", QStringLiteral("\\<b\\> ")},
            {"table rows", QStringLiteral("| Точка | 1 ₽ |\n")},
            {"list items", QStringLiteral("- пункт\n")},
            {"prose", QStringLiteral("Выручка ровная. ")},
    };
    for (const Shape& shape : shapes) {
        const QString small = repeatedTo(shape.unit, 4 * 1024);
        const QString large = repeatedTo(shape.unit, 16 * 1024);
        const double safeSmall = leastMs(small, false);
        const double safeLarge = leastMs(large, false);
        const double htmlSmall = leastMs(small, true);
        const double htmlLarge = leastMs(large, true);
        std::printf("%s: safe %.2f / %.2f ms, safe and HTML %.2f / %.2f ms (4 KB / 16 KB)\n",
                    shape.name, safeSmall, safeLarge, htmlSmall, htmlLarge);
        std::printf("goal|7s|safe step, 16 KB / 4 KB of %s|%.2f|<= 5\n", shape.name,
                    safeLarge / std::max(safeSmall, 1e-3));
        std::printf("goal|7h|safe step and HTML, 16 KB / 4 KB of %s|%.2f|<= 5\n", shape.name,
                    htmlLarge / std::max(htmlSmall, 1e-3));
    }
    std::fflush(stdout);
    return 0;
}
