/*
 * Defines the logging category under which platform code writes its warnings.
 */
#include "platform/platformlog.h"

Q_LOGGING_CATEGORY(lcPlatform, "kp4.platform")
