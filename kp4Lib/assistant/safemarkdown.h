#pragma once

#include <QString>

// The agent's Markdown made safe for the text element: raw HTML is escaped so it shows as text,
// and images become plain links, so nothing is fetched from a remote host while a row is drawn.
// Code spans and fenced code blocks stay as they are.
QString safeMarkdown(const QString& markdown);
