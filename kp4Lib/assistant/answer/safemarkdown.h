#pragma once

#include <QString>
#include <QStringView>

// The agent's Markdown made safe for the text element. The text is parsed with the very parser
// the text element uses (md4c, with the same GitHub dialect), and whatever that parser reads
// as raw HTML (inline or a block) is escaped so it shows as text, and whatever it reads as an
// image becomes a plain link. The result is parsed again until the parser finds neither, so
// what is shown can never fetch an image, a style sheet or any other resource. Code spans and
// code blocks stay as they are; text without HTML and images is returned unchanged.
QString safeMarkdown(const QString& markdown);
// The text as Markdown that reads as nothing but its text: every ASCII punctuation character
// escaped, made without a parse, in time in proportion to the text. What a block shown as its
// plain text gives as its Markdown.
QString escapedMarkdown(QStringView text);
