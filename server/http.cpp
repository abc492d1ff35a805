// The HTTP side: Beast reads each request without a thread of its own; the cache answers at once
// what it holds, the pools what it does not, and every answer goes out written in one piece.
#include "server/http.h"

#include <fcntl.h>
#include <sys/resource.h>

#include <atomic>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "server/metrics.h"
#include "server/site.h"

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Parser = http::request_parser<http::string_body>;
using Answer = std::shared_ptr<const WireAnswer>;

constexpr size_t DrainBytesMax = 256 << 10;  // what is read of a refused request before closing
constexpr int DrainMs = 1000;                // ... and for how long at most
constexpr size_t DrainChunk = 4096;          // ... and how much at a time
constexpr size_t PathLoggedMax = 200;        // a logged path is cut after this

// --- Targets ---

static int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decodes text (and '+' to a space in a query); false on a broken escape.
static bool Decode(std::string_view text, bool query, std::string* out) {
    out->clear();
    for (size_t i = 0; i < text.size(); i++) {
        const char c = text[i];
        if (c != '%') {
            *out += query && c == '+' ? ' ' : c;
            continue;
        }
        const int high = i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
        if (high < 0 || low < 0) return false;
        *out += char(high * 16 + low);
        i += 2;
    }
    return true;
}

bool ParseTarget(std::string_view target, std::string* path,
                 std::multimap<std::string, std::string>* query) {
    size_t mark = target.find('?');
    if (target.empty() || target[0] != '/' || !Decode(target.substr(0, mark), false, path))
        return false;
    for (unsigned char c : *path)
        if (c < 32 || c == 127) return false;
    query->clear();
    std::string_view rest = mark == target.npos ? "" : target.substr(mark + 1);
    while (!rest.empty()) {
        std::string_view pair = rest.substr(0, rest.find('&'));
        rest.remove_prefix(std::min(rest.size(), pair.size() + 1));
        if (pair.empty()) continue;
        size_t equals = pair.find('=');
        std::string name, value;
        if (!Decode(pair.substr(0, equals), true, &name) ||
            !Decode(equals == pair.npos ? "" : pair.substr(equals + 1), true, &value))
            return false;
        query->emplace(std::move(name), std::move(value));
    }
    return true;
}

// --- Requests as the layer understands them ---

// Beast's string_view as the standard one.
static std::string_view View(beast::string_view text) { return {text.data(), text.size()}; }

// One request, read whole and checked.
struct Asked {
    ApiRequest api;           // what the routes see
    std::string target;       // as sent: the cache's key
    bool head = false;        // HEAD: the headers alone
    bool gzip = false;        // the client takes gzip
    std::string ifNoneMatch;  // its If-None-Match, "" for none
    bool close = false;       // the connection ends with this answer
    bool http10 = false;      // an HTTP/1.0 client: keep-alive is said, not assumed
};

// The layer's own refusals, readable by the pages of any origin as the API's are.
static Answer ErrorAnswer(int status, const std::string& why) {
    ApiResponse response = {status,
                            "application/json",
                            nlohmann::json{{"error", why}}.dump() + "\n",
                            {{"Access-Control-Allow-Origin", "*"}}};
    if (status == 503 || status == 429) response.headers.emplace_back("Retry-After", "2");
    return MakeWireAnswer(response, false);
}

// What a parser's error means for the client: an answer, or null to close without one.
static Answer ReadProblem(const beast::error_code& error) {
    if (error == http::error::header_limit)
        return ErrorAnswer(431, "the request's header is too large");
    if (error == http::error::body_limit)
        return ErrorAnswer(413, "a recording may hold at most 1 MiB");
    if (error == http::error::end_of_stream || error == beast::error::timeout ||
        error == net::error::operation_aborted || error == net::error::connection_reset ||
        error == net::error::eof)
        return nullptr;
    return ErrorAnswer(400, "the request is malformed");
}

// Checks the header of a request before its body is read; null when it may go on.
static Answer HeaderProblem(const http::request<http::string_body>& request) {
    size_t fields = 0;
    for (auto it = request.begin(); it != request.end(); ++it) fields++;
    if (fields > HeaderFieldsMax) return ErrorAnswer(431, "the request has too many headers");
    if (request.target().size() > TargetBytesMax)
        return ErrorAnswer(414, "the address is too long");
    auto encoding = request[http::field::content_encoding];
    if (!encoding.empty() && !beast::iequals(encoding, "identity"))
        return ErrorAnswer(415, "send the recording as it is, not compressed");
    return nullptr;
}

// Whether a connection from address comes from a proxy named by --trusted-proxy.
static bool Trusted(const net::ip::address& address, const std::vector<std::string>& proxies) {
    for (const std::string& proxy : proxies) {
        beast::error_code error;
        const auto named = net::ip::make_address(proxy, error);
        if (proxy == LoopbackProxies ? address.is_loopback() : !error && named == address)
            return true;
    }
    return false;
}

// The client's address: its connection's, or behind a trusted proxy the last address of
// X-Forwarded-For (the one the proxy added).
static std::string ClientAddress(const http::request<http::string_body>& request,
                                 const std::string& peer, const std::vector<std::string>& proxies) {
    beast::error_code error;
    const auto connection = net::ip::make_address(peer, error);
    if (error || !Trusted(connection, proxies)) return peer;
    std::string_view forwarded = View(request["X-Forwarded-For"]);
    std::string_view last = forwarded.substr(forwarded.rfind(',') + 1);
    while (!last.empty() && last.front() == ' ') last.remove_prefix(1);
    while (!last.empty() && last.back() == ' ') last.remove_suffix(1);
    const auto client = net::ip::make_address(std::string(last), error);
    return error ? peer : client.to_string();
}

// The request read whole, as the routes take it; an answer when it cannot be taken.
static Answer Understand(http::request<http::string_body>&& request, const std::string& peer,
                         const std::vector<std::string>& proxies, int64_t nowMs, Asked* asked) {
    const std::string client = ClientAddress(request, peer, proxies);
    asked->target = std::string(View(request.target()));
    std::string method(View(request.method_string()));
    asked->api = {method, "", {}, std::move(request.body()), nowMs, client};
    if (!ParseTarget(asked->target, &asked->api.path, &asked->api.query))
        return ErrorAnswer(400, "the address is malformed");
    asked->head = method == "HEAD";
    asked->gzip = TakesGzip(View(request[http::field::accept_encoding]));
    asked->ifNoneMatch = std::string(View(request[http::field::if_none_match]));
    asked->close = !request.keep_alive();
    asked->http10 = request.version() == 10;
    return nullptr;
}

// --- Answers ---

// Whether the answer to a GET of path is kept: the tables, the page and the recordings.
static bool Cacheable(const std::string& path) {
    const RouteInfo* route = FindRoute(path);
    return route && route->kept;
}

// A request's route as the metrics count it.
static std::string RouteName(const std::string& path, const std::string& method) {
    if (const RouteInfo* route = FindRoute(path)) return route->name;
    if (path == "/metrics") return path;
    if (path == "/play" || path.rfind("/play/", 0) == 0) return "/play/";
    return method.empty() ? "(unread)" : "(other)";
}

static bool IsGet(const Asked& asked) { return asked.api.method == "GET" || asked.head; }

// The answers made without a thread of the pools: kept ones and the site's files; null for the
// rest.
static Answer QuickAnswer(AnswerCache& cache, const std::string& site, const Asked& asked) {
    const std::string& path = asked.api.path;
    if (!site.empty() && IsGet(asked) && (path == "/play" || path.rfind("/play/", 0) == 0))
        return MakeWireAnswer(SiteAnswer(site, path), false);
    if (!IsGet(asked) || !Cacheable(path)) return nullptr;
    return cache.Find(asked.target, DayOf(asked.api.nowMs));
}

// An answer the routes make (in a pool's thread), kept when it may be.
static Answer SlowAnswer(ServerContext& context, AnswerCache& cache, const Asked& asked) {
    const bool keep = IsGet(asked) && Cacheable(asked.api.path);
    const CacheStamp stamp = cache.Stamp();
    ApiResponse response;
    try {
        response = HandleRequest(context, asked.api);
    } catch (const std::exception& e) {
        fprintf(stderr, "murko-server: %s %s: %s\n", asked.api.method.c_str(),
                asked.api.path.c_str(), e.what());
        return ErrorAnswer(500, "the server failed");
    }
    if (asked.api.method == "POST" && response.status == 201) cache.Changed();
    if (!keep) return MakeWireAnswer(response, false);
    Answer answer = MakeWireAnswer(response, true);
    const bool run = asked.api.path.rfind("/api/runs/", 0) == 0;
    const bool lasting = run && (response.status == 200 || response.status == 410);
    if (response.status == 200 || response.status == 404 || lasting)
        cache.Keep(asked.target, stamp, lasting, DayOf(asked.api.nowMs), answer);
    return answer;
}

// The Date header of this second.
static const std::string& DateLine() {
    thread_local time_t last = 0;
    thread_local std::string line;
    const time_t now = time(nullptr);
    if (now != last) {
        char text[64];
        tm utc;
        gmtime_r(&now, &utc);
        strftime(text, sizeof text, "Date: %a, %d %b %Y %H:%M:%S GMT\r\n", &utc);
        line = text;
        last = now;
    }
    return line;
}

// The three pieces an answer goes out in: its head, the closing headers, its body.
struct Pieces {
    const std::string* head = nullptr;  // status line and headers
    std::string tail;                   // Date, Connection, the blank line
    const std::string* body = nullptr;  // null for none
};

static Pieces Piece(const WireAnswer& answer, const Asked& asked, bool withDate) {
    Pieces pieces;
    const WireForm& form = asked.gzip && !answer.gzip.head.empty() ? answer.gzip : answer.plain;
    const bool notModified = IsGet(asked) && EtagMatches(asked.ifNoneMatch, form.etag);
    pieces.head = notModified ? &form.notModifiedHead : &form.head;
    pieces.tail = withDate ? DateLine() : "";
    pieces.tail += asked.close    ? "Connection: close\r\n\r\n"
                   : asked.http10 ? "Connection: keep-alive\r\n\r\n"
                                  : "\r\n";
    if (!notModified && !asked.head) pieces.body = &form.body;
    return pieces;
}

std::string AnswerBytes(ServerContext& context, AnswerCache& cache, std::string_view bytes,
                        const std::string& site, int64_t nowMs) {
    Parser parser;
    parser.header_limit(HeaderBytesMax);
    parser.body_limit(RecordingBytesMax);
    parser.eager(true);
    beast::error_code error;
    for (size_t used = 0; !parser.is_done() && !error;) {
        const size_t taken = parser.put(net::buffer(bytes.substr(used)), error);
        used += taken;
        if (error == http::error::need_more) error = {};
        if (taken == 0 || used >= bytes.size()) break;  // all given, or no more taken
    }
    if (!error && !parser.is_done()) parser.put_eof(error);
    Asked asked;
    asked.close = true;
    Answer answer = error ? ReadProblem(error) : HeaderProblem(parser.get());
    if (error && !answer) answer = ErrorAnswer(400, "the request is malformed");
    static const std::vector<std::string> local = {LoopbackProxies};
    if (!answer) answer = Understand(parser.release(), "127.0.0.1", local, nowMs, &asked);
    if (!answer) answer = QuickAnswer(cache, site, asked);
    if (!answer) answer = SlowAnswer(context, cache, asked);
    Pieces pieces = Piece(*answer, asked, false);
    return *pieces.head + pieces.tail + (pieces.body ? *pieces.body : "");
}

// --- The server ---

struct Server;

// One client's connection: wait for a request (no buffer held meanwhile), read its header within
// HeaderTimeoutS, its body, answer, and wait again.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(Server& server, tcp::socket&& socket, bool metricsOnly);
    ~Session();
    void Start() { Wait(); }

private:
    void Wait();
    void ReadHeader();
    void ReadBody();
    void Dispatch();
    void Reply(Answer answer);
    void Written(beast::error_code error);
    void Refuse(Answer answer);
    void Drain();
    void Tell(size_t bytes);
    Server& server_;    // what it belongs to
    bool metricsOnly_;  // came to --metrics-listen: /metrics alone is answered
    std::chrono::steady_clock::time_point began_;  // when the request's header came
    beast::tcp_stream stream_;                     // the connection, with its deadline
    net::steady_timer idle_;                       // ends a wait past KeepAliveS
    beast::flat_buffer buffer_;                    // what came and is not parsed yet
    std::optional<Parser> parser_;                 // the request being read
    std::string peer_;                             // the client's address
    Asked asked_;                                  // the request being answered
    Answer answer_;                                // the answer being written
    Pieces pieces_;                                // ... in its pieces
    std::unique_ptr<char[]> drain_;                // where a closing request's bytes go
    size_t drained_ = 0;                           // ... how many went
    bool readingBody_ = false;                     // counted among the bodies being read
    bool counted_ = false;                         // counted among the requests being answered
};

struct Server {
    std::atomic<int> connections{0};    // open now
    std::atomic<int> answering{0};      // requests read and not yet answered
    std::atomic<int> bodies{0};         // request bodies being read
    std::atomic<int> runsInFlight{0};   // POST /api/runs being checked or replayed
    std::atomic<bool> stopping{false};  // SIGTERM came: every answer closes its connection
    int connectionsMax = 0;             // more are turned away with 503
    int runSlots = 0;                   // more runs at once are turned away with 429
    ServerContext& context;             // the routes' context
    const ServerOptions& options;       // as started
    std::shared_ptr<AnswerCache> keep = std::make_shared<AnswerCache>();  // the kept answers
    AnswerCache& cache = *keep;                                           // ... at hand
    net::io_context io;                                                   // the connections' events
    tcp::acceptor acceptor{io};                                           // the listening socket
    tcp::acceptor metricsAcceptor{io};  // --metrics-listen's socket (closed when none)
    net::steady_timer retry{io};        // accepting again after running out of descriptors
    net::steady_timer watch{io};        // looks whether a stopping server may end
    net::signal_set signals{io, SIGINT, SIGTERM};  // what stops it
    net::thread_pool reads{ReadThreads};           // answers the cache does not hold
    net::thread_pool runs;                         // runs being checked and replayed

    Server(ServerContext& c, const ServerOptions& o)
        : runSlots(o.workers + o.queue + RunSlack),
          context(c),
          options(o),
          runs(size_t(o.workers + o.queue + RunSlack)) {}
    void Accept(tcp::acceptor& on, bool metricsOnly);
    void StopOnSignal();
    void EndWhenAnswered(std::chrono::steady_clock::time_point deadline);
};

// The answer on a metrics address (or to /metrics with --metrics): the numbers, or 404.
static Answer MetricsAnswer(Server& server, const Asked& asked) {
    if (asked.api.path != "/metrics" || !IsGet(asked))
        return ErrorAnswer(404, "only GET /metrics is answered here");
    return MakeWireAnswer(
        {200,
         "text/plain; version=0.0.4; charset=utf-8",
         ServerMetrics().Text(server.runsInFlight, server.context.verifier->Waiting()),
         {{"Cache-Control", "no-store"}}},
        false);
}

Session::Session(Server& server, tcp::socket&& socket, bool metricsOnly)
    : server_(server),
      metricsOnly_(metricsOnly),
      stream_(std::move(socket)),
      idle_(stream_.get_executor()) {
    beast::error_code error;
    auto endpoint = stream_.socket().remote_endpoint(error);
    peer_ = error ? "" : endpoint.address().to_string();
    server_.connections++;
}

Session::~Session() {
    server_.connections--;
    if (readingBody_) server_.bodies--;
    if (counted_) server_.answering--;
}

void Session::Wait() {
    if (buffer_.size() > 0) return ReadHeader();  // the next request came with the last
    buffer_.shrink_to_fit();
    auto self = shared_from_this();
    idle_.expires_after(std::chrono::seconds(KeepAliveS));
    idle_.async_wait([self](beast::error_code error) {
        if (!error) self->stream_.socket().close(error);  // idle too long
    });
    stream_.socket().async_wait(tcp::socket::wait_read, [self](beast::error_code error) {
        self->idle_.cancel();
        if (!error && !self->server_.stopping) self->ReadHeader();
    });
}

void Session::ReadHeader() {
    parser_.emplace();
    parser_->header_limit(HeaderBytesMax);
    parser_->body_limit(RecordingBytesMax);
    stream_.expires_after(std::chrono::seconds(HeaderTimeoutS));
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code error, size_t) {
                                self->began_ = std::chrono::steady_clock::now();
                                if (error) return self->Refuse(ReadProblem(error));
                                self->counted_ = true;
                                self->server_.answering++;
                                if (Answer problem = HeaderProblem(self->parser_->get()))
                                    return self->Refuse(problem);
                                self->ReadBody();
                            });
}

void Session::ReadBody() {
    auto self = shared_from_this();
    auto read = [self] {
        self->stream_.expires_after(std::chrono::seconds(BodyTimeoutS));
        http::async_read(self->stream_, self->buffer_, *self->parser_,
                         [self](beast::error_code error, size_t) {
                             self->server_.bodies--;
                             self->readingBody_ = false;
                             if (error) return self->Refuse(ReadProblem(error));
                             self->Dispatch();
                         });
    };
    if (parser_->is_done()) return Dispatch();
    if (server_.bodies >= BodiesMax)
        return Refuse(ErrorAnswer(503,
                                  "the server is taking in as many runs as it can; send "
                                  "yours again shortly"));
    server_.bodies++;
    readingBody_ = true;
    if (!beast::iequals(parser_->get()[http::field::expect], "100-continue")) return read();
    static const std::string Continue = "HTTP/1.1 100 Continue\r\n\r\n";
    net::async_write(stream_, net::buffer(Continue), [self, read](beast::error_code error, size_t) {
        if (!error) read();
    });
}

void Session::Dispatch() {
    if (Answer problem =
            Understand(parser_->release(), peer_, server_.options.trustedProxies, NowMs(), &asked_))
        return Refuse(problem);
    parser_.reset();
    if (metricsOnly_ || (server_.options.metrics && asked_.api.path == "/metrics"))
        return Reply(MetricsAnswer(server_, asked_));
    if (Answer quick = QuickAnswer(server_.cache, server_.options.site, asked_))
        return Reply(quick);
    const bool run = asked_.api.method == "POST" && asked_.api.path == "/api/runs";
    if (run && server_.runsInFlight >= server_.runSlots)
        return Reply(ErrorAnswer(429,
                                 "the server is replaying as many runs as it can; try again "
                                 "shortly"));
    if (run) server_.runsInFlight++;
    auto self = shared_from_this();
    net::post(run ? server_.runs.get_executor() : server_.reads.get_executor(), [self, run] {
        Answer answer = SlowAnswer(self->server_.context, self->server_.cache, self->asked_);
        if (run) self->server_.runsInFlight--;
        net::post(self->stream_.get_executor(), [self, answer] { self->Reply(answer); });
    });
}

void Session::Reply(Answer answer) {
    answer_ = std::move(answer);
    if (server_.stopping) asked_.close = true;
    pieces_ = Piece(*answer_, asked_, true);
    std::array<net::const_buffer, 3> buffers = {
        net::buffer(*pieces_.head), net::buffer(pieces_.tail),
        pieces_.body ? net::buffer(*pieces_.body) : net::const_buffer()};
    stream_.expires_after(std::chrono::seconds(WriteTimeoutS));
    net::async_write(
        stream_, buffers,
        [self = shared_from_this()](beast::error_code error, size_t) { self->Written(error); });
}

// The request's line on stderr (no query: it may hold a ticket) and its count in the metrics.
void Session::Tell(size_t bytes) {
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began_;
    const std::string& client = asked_.api.peer.empty() ? peer_ : asked_.api.peer;
    const std::string& path = asked_.api.path;
    if (server_.options.logRequests)
        fprintf(stderr, "murko-server: %s %s %s %s %d %zu %.1fms\n", TimeText(NowMs()).c_str(),
                client.c_str(), asked_.api.method.empty() ? "-" : asked_.api.method.c_str(),
                path.empty() ? "-" : path.substr(0, PathLoggedMax).c_str(), answer_->status, bytes,
                took.count() * 1000);
    ServerMetrics().Answered(RouteName(path, asked_.api.method), answer_->status, took.count());
}

void Session::Written(beast::error_code error) {
    if (answer_ && counted_) Tell(pieces_.body ? pieces_.body->size() : 0);
    if (counted_) server_.answering--;
    counted_ = false;
    answer_.reset();
    if (error) return;
    if (asked_.close) return Drain();
    asked_ = Asked();
    Wait();
}

// A request the server will not read to its end: answered (when there is something to say), then
// the connection is closed once the client's bytes stop coming, so the answer is not lost to a
// reset.
void Session::Refuse(Answer answer) {
    parser_.reset();
    if (!answer) return;
    asked_ = Asked();
    asked_.close = true;
    Reply(std::move(answer));
}

void Session::Drain() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    if (!drain_) {
        drain_ = std::make_unique<char[]>(DrainChunk);
        stream_.expires_after(std::chrono::milliseconds(DrainMs));
    }
    stream_.async_read_some(net::buffer(drain_.get(), DrainChunk),
                            [self = shared_from_this()](beast::error_code error, size_t n) {
                                self->drained_ += n;
                                if (!error && self->drained_ < DrainBytesMax) self->Drain();
                            });
}

// Turns a connection away when the server holds all it can: 503 with words, then closed.
static void TurnAway(tcp::socket& socket) {
    static const std::string Body =
        "{\"error\":\"the server holds all the connections it can; try again shortly\"}\n";
    static const std::string Text = StatusLine(503) +
                                    "Content-Type: application/json\r\nRetry-After: 2\r\n"
                                    "Connection: close\r\nContent-Length: " +
                                    std::to_string(Body.size()) + "\r\n\r\n" + Body;
    beast::error_code ignored;
    socket.non_blocking(true, ignored);
    socket.send(net::buffer(Text), 0, ignored);
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
}

void Server::Accept(tcp::acceptor& on, bool metricsOnly) {
    on.async_accept(net::make_strand(io), [this, &on, metricsOnly](beast::error_code error,
                                                                   tcp::socket socket) {
        if (error == net::error::operation_aborted || !on.is_open()) return;
        if (error) {  // out of descriptors, most likely: wait for some to close
            retry.expires_after(std::chrono::milliseconds(100));
            retry.async_wait(
                [this, &on, metricsOnly](beast::error_code) { Accept(on, metricsOnly); });
            return;
        }
        fcntl(socket.native_handle(), F_SETFD, FD_CLOEXEC);
        socket.set_option(tcp::no_delay(true), error);
        if (connections >= connectionsMax)
            TurnAway(socket);
        else
            std::make_shared<Session>(*this, std::move(socket), metricsOnly)->Start();
        Accept(on, metricsOnly);
    });
}

// --- Starting and stopping ---

// Raises the open-file limit as far as the system lets it; the connections it leaves room for.
static int RaiseDescriptorLimit() {
    rlimit limit = {};
    getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    const rlim_t usable = std::min<rlim_t>(limit.rlim_cur, 1 << 20);
    return std::max(16, int(usable) - DescriptorReserve);
}

// Listens on host:port (port 0: any), said on stderr as what; false (told) when it cannot.
static bool Listen(Server& server, tcp::acceptor& acceptor, const std::string& host, int port,
                   const char* what) {
    beast::error_code error;
    tcp::resolver resolver(server.io);
    auto found = resolver.resolve(host, std::to_string(port),
                                  tcp::resolver::passive | tcp::resolver::numeric_service, error);
    if (error || found.empty()) error = net::error::host_not_found;
    const tcp::endpoint endpoint = error ? tcp::endpoint() : *found.begin();
    if (!error) acceptor.open(endpoint.protocol(), error);
    if (!error) acceptor.set_option(net::socket_base::reuse_address(true), error);
    if (!error) acceptor.bind(endpoint, error);
    if (!error) acceptor.listen(net::socket_base::max_listen_connections, error);
    if (error) {
        fprintf(stderr, "murko-server: cannot listen on %s:%d\n", host.c_str(), port);
        return false;
    }
    fcntl(acceptor.native_handle(), F_SETFD, FD_CLOEXEC);
    const bool v6 = host.find(':') != std::string::npos;
    fprintf(stderr, "murko-server: %s on http://%s%s%s:%d/\n", what, v6 ? "[" : "", host.c_str(),
            v6 ? "]" : "", acceptor.local_endpoint().port());
    return true;
}

// SIGTERM or SIGINT: no new connections, every answer closes its connection, the replays get
// their grace time, and the server ends once every request read is answered (or at ShutdownMaxMs).
void Server::StopOnSignal() {
    signals.async_wait([this](beast::error_code error, int) {
        if (error) return;
        fprintf(stderr, "murko-server: stopping\n");
        stopping = true;
        beast::error_code ignored;
        acceptor.close(ignored);
        metricsAcceptor.close(ignored);
        context.verifier->Stop(ShutdownGraceMs);
        EndWhenAnswered(std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(ShutdownMaxMs));
    });
}

void Server::EndWhenAnswered(std::chrono::steady_clock::time_point deadline) {
    if (answering == 0 || std::chrono::steady_clock::now() >= deadline) return io.stop();
    watch.expires_after(std::chrono::milliseconds(20));
    watch.async_wait([this, deadline](beast::error_code) { EndWhenAnswered(deadline); });
}

int ServeHttp(ServerContext& context, const ServerOptions& options) {
    Server server(context, options);
    server.connectionsMax = RaiseDescriptorLimit();
    fprintf(stderr, "murko-server: up to %d connections at once\n", server.connectionsMax);
    const bool metrics = !options.metricsHost.empty();
    if ((metrics && !Listen(server, server.metricsAcceptor, options.metricsHost,
                            options.metricsPort, "metrics")) ||
        !Listen(server, server.acceptor, options.host, options.port, "listening"))
        return 1;
    server.StopOnSignal();
    context.store->WatchOthers([keep = server.keep](bool moderated) { keep->Changed(moderated); });
    server.Accept(server.acceptor, false);
    if (metrics) server.Accept(server.metricsAcceptor, true);
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> loop;
    for (unsigned i = 1; i < threads; i++) loop.emplace_back([&server] { server.io.run(); });
    server.io.run();
    for (std::thread& thread : loop) thread.join();
    server.runs.stop();
    server.reads.stop();
    server.runs.join();
    server.reads.join();
    return 0;
}
