#include "core/corelog.h"

Q_LOGGING_CATEGORY(lcCore, "kp4.core")
