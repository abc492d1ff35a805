// The HTTP side: cpp-httplib's server in front of HandleRequest, and the site under /play/.
#include "server/http.h"

#include <httplib.h>
#include <signal.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <thread>

constexpr int KeepAliveRequests = 100;  // requests on one connection before it is closed
constexpr int SocketTimeoutS = 10;      // a client silent this long is dropped

// The file types of the web edition that the library does not know.
static const char* const SiteTypes[][2] = {
    {"wasm", "application/wasm"},         {"webmanifest", "application/manifest+json"},
    {"data", "application/octet-stream"}, {"js", "text/javascript"},
    {"mjs", "text/javascript"},
};

static void Answer(const httplib::Request& request, httplib::Response& response,
                   ServerContext& context) {
    ApiRequest api = {request.method, request.path, request.params,
                      request.body,   NowMs(),      request.remote_addr};
    ApiResponse answer = HandleRequest(context, api);
    response.status = answer.status;
    for (const auto& [name, value] : answer.headers) response.set_header(name, value);
    if (!answer.type.empty()) response.set_content(answer.body, answer.type);
}

// Errors the library answers itself (413, 414, 400...) say why in words, as the API's do.
static void ExplainError(const httplib::Request& request, httplib::Response& response) {
    if (!response.body.empty()) return;
    bool form = request.get_header_value("Content-Type") == "application/x-www-form-urlencoded";
    std::string why = response.status == 413 && form
                          ? "send the recording as text/plain (a form holds at most 8 KiB)"
                      : response.status == 413 ? "a recording may hold at most 1 MiB"
                      : response.status == 414 ? "the address is too long"
                      : response.status == 404 ? "nothing is here"
                                               : "the request is malformed";
    response.set_content(nlohmann::json{{"error", why}}.dump() + "\n", "application/json");
}

static void Routes(httplib::Server& server, ServerContext& context, const ServerOptions& options) {
    auto handler = [&context](const httplib::Request& q, httplib::Response& r) {
        Answer(q, r, context);
    };
    for (auto add : {&httplib::Server::Get, &httplib::Server::Post, &httplib::Server::Put,
                     &httplib::Server::Delete, &httplib::Server::Options, &httplib::Server::Patch})
        (server.*add)(".*", handler);
    server.set_error_handler(ExplainError);
    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
            response.status = 500;
            response.set_content("{\"error\": \"the server failed\"}\n", "application/json");
        });
    if (options.site.empty()) return;
    for (const auto& [extension, type] : SiteTypes)
        server.set_file_extension_and_mimetype_mapping(extension, type);
    server.set_mount_point("/play", options.site);
    server.set_pre_routing_handler(
        [](const httplib::Request& request, httplib::Response& response) {
            if (request.path != "/play") return httplib::Server::HandlerResponse::Unhandled;
            response.set_redirect("/play/", 301);
            return httplib::Server::HandlerResponse::Handled;
        });
}

// SIGINT and SIGTERM stop the server; they are blocked in every thread but this one's sigwait.
static std::thread SignalWatcher(httplib::Server& server, Verifier& verifier) {
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    return std::thread([&server, &verifier, stop] {
        int signal = 0;
        sigwait(&stop, &signal);
        verifier.Stop(ReplayStopGraceMs);  // the replays end soon, queued ones at once
        server.stop();
    });
}

int ServeHttp(ServerContext& context, const ServerOptions& options) {
    httplib::Server server;
    size_t threads = size_t(HttpConnections + options.workers + options.queue);
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server.set_payload_max_length(RecordingBytesMax);
    server.set_keep_alive_max_count(KeepAliveRequests);
    server.set_read_timeout(SocketTimeoutS);
    server.set_write_timeout(SocketTimeoutS);
    Routes(server, context, options);
    int port = options.port;
    bool bound = port ? server.bind_to_port(options.host, port)
                      : (port = server.bind_to_any_port(options.host)) > 0;
    if (!bound) {
        fprintf(stderr, "murko-server: cannot listen on %s:%d\n", options.host.c_str(),
                options.port);
        return 1;
    }
    bool v6 = options.host.find(':') != std::string::npos;
    fprintf(stderr, "murko-server: listening on http://%s%s%s:%d/\n", v6 ? "[" : "",
            options.host.c_str(), v6 ? "]" : "", port);
    std::thread watcher = SignalWatcher(server, *context.verifier);
    bool ok = server.listen_after_bind();
    pthread_kill(watcher.native_handle(), SIGTERM);  // a server stopped otherwise frees it too
    watcher.join();
    return ok ? 0 : 1;
}
