// The trial run on Windows, which has no fork: the caller tries it itself.
#include "platform/host.h"

bool HostTrialInChild(int (*)(const void*), const void*, int32_t) { return true; }
