/*
 * Defines the declared logging category once; a second definition would break linking.
 */
#include "assistant/ailog.h"

Q_LOGGING_CATEGORY(lcAiTransport, "kp4.ai")
