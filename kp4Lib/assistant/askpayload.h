#pragma once

#include <QJsonObject>
#include <QVariantMap>

// The agent's clarifying questions in the one shape the question card relies on: every question
// has an id, a header, a non-empty text and well-formed options. Accepts either an object with a
// "questions" array or a single question object. Empty map when no question is usable.
QVariantMap normalizeAskPayload(const QJsonObject& payload);
