// The HTTP side (Boost.Beast on Boost.Asio): the API and the page on one port, the web edition
// under /play/. A few threads wait on every connection at once; the replays and the database run
// on pools of their own, so a slow client or a long replay holds no one else.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "server/answer_cache.h"
#include "server/api.h"
#include "server/options.h"

constexpr size_t HeaderBytesMax = 64 << 10;  // a request's line and headers together
constexpr size_t HeaderFieldsMax = 100;      // header lines in one request
constexpr size_t TargetBytesMax = 8192;      // a request's path and query
constexpr int HeaderTimeoutS = 10;           // a request's header must come whole within this
constexpr int KeepAliveS = 30;               // an idle connection is closed after this
constexpr int BodyTimeoutS = 60;             // a body must come whole within this
constexpr int WriteTimeoutS = 60;            // an answer must be taken within this
constexpr int BodiesMax = 256;               // request bodies read at once (each up to 1 MiB)
constexpr int ReadThreads = 4;               // threads for the answers the cache does not hold
constexpr int RunSlack = 4;                  // runs checked at once beyond the replay queue
constexpr int DescriptorReserve = 64;        // descriptors kept for the database, files, replays
constexpr int ShutdownGraceMs = 5000;        // running replays may finish this long after SIGTERM
constexpr int ShutdownMaxMs = 9000;          // the server is gone this long after SIGTERM

// Listens as the options say and answers until SIGINT or SIGTERM; the exit code.
int ServeHttp(ServerContext& context, const ServerOptions& options);

// Splits a request target into its decoded path and query; false when it is malformed or the path
// holds a control character.
bool ParseTarget(std::string_view target, std::string* path,
                 std::multimap<std::string, std::string>* query);

// The whole answer to the raw bytes of one request, as the server would write it (without Date),
// answered in this thread at nowMs (bytes that hold no whole request are malformed: 400). For the
// fuzzer.
std::string AnswerBytes(ServerContext& context, AnswerCache& cache, std::string_view bytes,
                        const std::string& site, int64_t nowMs);
