#include "tests/support/SdlLeakSuppressions.h"
