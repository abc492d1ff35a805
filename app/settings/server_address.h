// The world table's server as the settings and the command line name it.
#pragma once

#include <string>

// http:// or https://, a host, maybe a port and a path, into out without a '/' at its end; false
// (out untouched) for anything else.
bool ParseServerAddress(const char* text, std::string* out);
