// The HTTP side (cpp-httplib): the API and the page on one port, the web edition under /play/.
#pragma once

#include "server/api.h"
#include "server/options.h"

constexpr int HttpConnections = 64;  // keep-alive connections served at once, beyond the replays

// Listens as the options say and answers until SIGINT or SIGTERM; the exit code.
int ServeHttp(ServerContext& context, const ServerOptions& options);
