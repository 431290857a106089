#pragma once

#include <QString>

// Russian progress phrases for the agent's tool calls. The transcript keeps the raw tool name
// and asks for the phrase each time a tool row is drawn.
class ToolLabels
{
public:
    ToolLabels() = delete;

    // Never empty: unknown tools fall back to a neutral phrase.
    static QString label(const QString& toolName);
};
