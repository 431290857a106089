#pragma once

#include <QLoggingCategory>

// "kp4.ai": the assistant's transport. Never log a token, a header or a body here.
Q_DECLARE_LOGGING_CATEGORY(lcAiTransport)
