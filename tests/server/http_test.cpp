// murko-server's HTTP side from a client's socket: what one unfriendly client sends (ranges,
// endless bodies, compressed bodies, endless headers, control characters, slow headers, a burst
// of uploads), and the caching every client gets (ETag and 304, gzip, HEAD).
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <zlib.h>

#include "server/http.h"
#include "tests/server/server_support.h"

namespace {

// What the server may take to answer at once: more under the sanitizers' unoptimised build.
const std::chrono::seconds Moment(Sanitized ? 5 : 1);

// A connected socket to 127.0.0.1:port, blocking, with 30 s limits on each read and write.
int Dial(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // With these limits a stuck server makes recv and send fail after 30 s instead of hanging the
    // test.
    timeval limit = {30, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
}

// Sends bytes (as far as the server takes them) while reading its answer on another thread,
// until it closes the connection; what came back.
std::string Exchange(int port, const std::string& bytes) {
    const int fd = Dial(port);
    std::string answer;
    // Reading on another thread lets the server answer and close while sending still goes on, as
    // for a body it refuses early; otherwise send could block on a full buffer.
    std::thread reader([&] {
        char chunk[65536];
        for (ssize_t n; (n = recv(fd, chunk, sizeof chunk, 0)) > 0;)
            answer.append(chunk, size_t(n));
    });
    for (size_t sent = 0; sent < bytes.size();) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of SIGPIPE.
        // Sending then stops, and what was read is kept.
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += size_t(n);
    }
    // Shutting the write side ends the request, and the reader stops when the server closes.
    shutdown(fd, SHUT_WR);
    reader.join();
    close(fd);
    return answer;
}

// Returns -1 for anything not starting with an HTTP/1.1 status line, e.g. an empty answer after a
// reset.
int Status(const std::string& answer) {
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::stoi(answer.substr(9, 3)) : -1;
}

// The body is everything after the first blank line, or empty when there is none.
std::string Body(const std::string& answer) {
    const size_t end = answer.find("\r\n\r\n");
    return end == answer.npos ? "" : answer.substr(end + 4);
}

// 15 + 16 makes zlib expect a gzip header. Output is capped at 1 MiB, and a stream that does not
// end within it reads as "(not gzip)".
std::string Inflate(const std::string& gzipped) {
    z_stream z = {};
    inflateInit2(&z, 15 + 16);
    std::string out(1 << 20, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzipped.data()));
    z.avail_in = uInt(gzipped.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const bool done = inflate(&z, Z_FINISH) == Z_STREAM_END;
    out.resize(z.total_out);
    inflateEnd(&z);
    return done ? out : "(not gzip)";
}

// The largest resident size the process has had, in bytes.
int64_t PeakBytes(pid_t pid) {
    const std::string status = ReadFile("/proc/" + std::to_string(pid) + "/status");
    const size_t at = status.find("VmHWM:");
    // VmHWM is given in kB; -1 when the line is missing.
    return at == status.npos ? -1 : std::stoll(status.substr(at + 6)) * 1024;
}

// The caller's headers go before the final blank line, each ending in CRLF.
std::string Get(const std::string& target, const std::string& headers = "") {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
}

// A run's body sent in chunks of 64 KiB, bytes in all.
std::string Chunked(size_t bytes) {
    std::string text =
        "POST /api/runs?ticket=x HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Content-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Each chunk is 0x10000 = 65536 bytes, so 8 MiB makes 128 chunks, then the zero chunk that
    // ends the body.
    for (size_t sent = 0; sent < bytes; sent += 65536)
        text += "10000\r\n" + std::string(65536, '1') + "\r\n";
    return text + "0\r\n\r\n";
}

// A server with a site folder holding index.html, one worker and its own SQLite file.
struct SiteServer {
    TestFolder t{"http"};
    std::unique_ptr<ServerProcess> server;
    SiteServer() {
        fs::create_directories(t.path / "site");
        t.Write("site/index.html", "<!doctype html><title>Murko-Dog</title>");
        server = std::make_unique<ServerProcess>(
            t.path, "--database 'sqlite:" + (t.path / "db").string() + "' --secret-file '" +
                        (t.path / "secret").string() + "' --site '" + (t.path / "site").string() +
                        "' --workers 1");
        EXPECT_GT(server->port, 0) << ReadFile(server->log);
    }
};

}  // namespace

TEST(Http, OneClientCannotMakeTheServerSwellOrMisreadAPath) {
    SiteServer s;
    const int port = s.server->port;
    const std::string page = Body(Exchange(port, Get("/")));
    // The page must be large enough, over 500 bytes, for the ranges case to mean something.
    ASSERT_GT(page.size(), 500u);
    std::string ranges = "Range: bytes=0-";
    // A range 0- and a thousand more, all overlapping. The answer must be a whole 200, at most the
    // page plus 2048 bytes of headers.
    for (int i = 0; i < 1000; i++) ranges += ",0-";
    // Peak memory is read before and after all the cases.
    const int64_t before = PeakBytes(s.server->pid);
    struct Case {
        const char* what;     // the attack
        std::string request;  // its bytes
        int status;           // the answer's status
        size_t answerMax;     // the answer's size at most
    };
    const Case cases[] = {
        {"a thousand overlapping ranges", Get("/", ranges + "\r\n"), 200, page.size() + 2048},
        {"a chunked body past 1 MiB", Chunked(8 << 20), 413, 1024},
        {"a gzip body",
         "POST /api/runs?ticket=x HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Encoding: gzip\r\n"
         "Content-Length: 4\r\n\r\nabcd",
         415, 1024},
        {"a thousand header lines",
         Get("/",
             [] {
                 std::string lines;
                 for (int i = 0; i < 1000; i++) lines += "X-" + std::to_string(i) + ": 1\r\n";
                 return lines;
             }()),
         431, 1024},
        {"a 100 KB header", Get("/", "X-Long: " + std::string(100000, 'a') + "\r\n"), 431, 1024},
        {"a NUL in a site path", Get("/play/index.html%00.js"), 400, 1024},
        {"a line break in a path", Get("/api/scores%0d%0aX:%201"), 400, 1024},
    };
    // Each case gets its own connection, closed after the answer.
    for (const Case& c : cases) {
        const std::string answer = Exchange(port, c.request);
        EXPECT_EQ(Status(answer), c.status) << c.what << ": " << answer.substr(0, 300);
        EXPECT_LE(answer.size(), c.answerMax) << c.what;
        // Every refusal carries a JSON error body.
        if (c.status >= 400) {
            EXPECT_NE(Body(answer).find("\"error\""), std::string::npos) << c.what << " says why";
        }
    }
    // The peak may grow by less than 32 << 20 = 32 MiB, though the chunked case alone sent 8 MiB.
    EXPECT_LT(PeakBytes(s.server->pid) - before, 32 << 20) << "what the attacks made it hold";
    const std::string file = Exchange(port, Get("/play/index.html"));
    EXPECT_EQ(Status(file), 200);
    // Files of the site are served under /play/ with nosniff and their type.
    EXPECT_NE(file.find("X-Content-Type-Options: nosniff"), std::string::npos);
    EXPECT_NE(file.find("Content-Type: text/html"), std::string::npos);
}

TEST(Http, AnswersCarryAnETagAGzipCopyAndAHeadOfTheirOwn) {
    SiteServer s;
    const int port = s.server->port;
    for (const char* target : {"/", "/api/scores"}) {
        const std::string plain = Exchange(port, Get(target));
        const std::string body = Body(plain);
        const size_t at = plain.find("ETag: ");
        ASSERT_NE(at, std::string::npos) << target;
        // The ETag's value runs from after "ETag: " to the end of its line.
        const std::string etag = plain.substr(at + 6, plain.find("\r\n", at) - at - 6);
        const std::string same = Exchange(port, Get(target, "If-None-Match: " + etag + "\r\n"));
        EXPECT_EQ(Status(same), 304) << target;
        EXPECT_EQ(Body(same), "") << target;
        // A different tag gets the whole answer.
        EXPECT_EQ(Status(Exchange(port, Get(target, "If-None-Match: \"other\"\r\n"))), 200);
        const std::string gzipped = Exchange(port, Get(target, "Accept-Encoding: gzip\r\n"));
        const bool worth = body.size() >= GzipBytesMin;  // the page is, an empty table is not
        EXPECT_EQ(gzipped.find("Content-Encoding: gzip") != std::string::npos, worth) << target;
        EXPECT_EQ(worth ? Inflate(Body(gzipped)) : Body(gzipped), body) << target;
        // The HEAD request is the GET request with its first three letters replaced.
        std::string head = Exchange(port, "HEAD" + Get(target).substr(3));
        EXPECT_EQ(Body(head), "") << target;
        // HEAD gives the GET body's length and the same ETag, with no body.
        EXPECT_NE(head.find("Content-Length: " + std::to_string(body.size())), std::string::npos);
        EXPECT_NE(head.find(etag), std::string::npos) << target;
    }
    EXPECT_NE(Exchange(port, Get("/api/scores")).find("Cache-Control: public, max-age="),
              std::string::npos);
}

TEST(Http, ABurstOfUploadsIsAnsweredAndSlowHeadersHoldNoOneElse) {
    SiteServer s;
    const int port = s.server->port;
    // A 1 MiB body with the ticket x.
    const std::string upload =
        "POST /api/runs?ticket=x HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Content-Type: text/plain\r\nContent-Length: 1048576\r\n\r\n" +
        std::string(1 << 20, '1');
    std::vector<std::thread> senders;
    std::atomic<int> answered{0};
    // Sixty uploads of 1 MiB each, all at once.
    for (int i = 0; i < 60; i++)
        senders.emplace_back([&] {  // a refusal of its ticket, or a 429 when too many come at once
            const std::string answer = Exchange(port, upload);
            // An answer counts only if it has a status line and a JSON error.
            answered += Status(answer) > 0 && Body(answer).find("\"error\"") != std::string::npos;
        });
    for (std::thread& sender : senders) sender.join();
    EXPECT_EQ(answered, 60) << "every upload of a burst gets its answer in words, none a reset";

    // A thousand sockets may need more descriptors than the soft limit allows, so the soft limit
    // is raised to the hard one.
    rlimit limit = {};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    std::vector<int> slow;
    for (int i = 0; i < 1000; i++) {
        slow.push_back(Dial(port));
        // 24 bytes: a request line and an unfinished header that never ends.
        send(slow.back(), "GET / HTTP/1.1\r\nX-Slow: ", 24, MSG_NOSIGNAL);
    }
    const auto start = std::chrono::steady_clock::now();
    httplib::Client client = s.server->Client();
    client.set_read_timeout(Moment);
    for (int probe = 0; probe < 5; probe++) {
        // Each probe first trickles one byte to every slow connection, so a time limit that
        // restarted with each byte would keep them open. MSG_DONTWAIT keeps a full buffer from
        // stalling the probe.
        for (int fd : slow) send(fd, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        const auto asked = std::chrono::steady_clock::now();
        auto health = client.Get("/healthz");
        EXPECT_TRUE(health && health->status == 200) << "probe " << probe;
        EXPECT_LT(std::chrono::steady_clock::now() - asked, Moment);
        // Five probes half a second apart keep the trickle going for about 2.5 s.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    // Every slow connection must be closed by HeaderTimeoutS plus two Moments from the start,
    // despite the bytes trickled in.
    const auto due = start + std::chrono::seconds(HeaderTimeoutS) + 2 * Moment;
    int closed = 0;
    for (int fd : slow) {
        char byte;
        pollfd ended = {fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            due - std::chrono::steady_clock::now());
        // Each poll waits only the time left until due, so the whole loop ends by then.
        poll(&ended, 1, int(std::max<int64_t>(0, left.count())));
        // recv returning 0 means the server closed the connection. -1, for nothing yet or a reset,
        // does not count.
        closed += recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
        close(fd);
    }
    EXPECT_EQ(closed, 1000) << "a header not whole within its time is closed";
}
