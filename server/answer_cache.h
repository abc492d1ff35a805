// Answers ready for the wire, and the ones made once: the tables, the page and the recordings, kept
// in memory with their ETag and gzip copy until a run is stored (or the day turns).
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/api.h"

constexpr size_t GzipBytesMin = 512;             // smaller answers go out as they are
constexpr size_t CacheBytesMax = 64 << 20;       // what the kept answers may hold in all
constexpr size_t CacheAnswerBytesMax = 4 << 20;  // a larger answer is made each time

// The changes of the table an answer was made after (read before making it).
struct CacheStamp {
    uint64_t runs = 0;        // runs stored, and moderation
    uint64_t moderation = 0;  // runs removed or restored, names hidden
};

// One form of an answer (plain or gzip-compressed): what is sent, written out.
struct WireForm {
    std::string etag;             // quoted, "" for none
    std::string head;             // status line and headers, Content-Length included
    std::string notModifiedHead;  // the 304 answer's for a matching If-None-Match; "" for none
    std::string body;             // the bytes sent
};

// An answer with its status line and headers written out (all but Date and Connection).
struct WireAnswer {
    int status = 200;  // HTTP status
    WireForm plain;    // the body as the API made it
    WireForm gzip;     // the same, gzip-compressed; an empty head when not worth it
};

// Writes response out; an ETag for a 200, and a gzip copy when compress and it is worth it.
std::shared_ptr<const WireAnswer> MakeWireAnswer(const ApiResponse& response, bool compress);
// The status line of status, "HTTP/1.1 404 Not Found\r\n".
std::string StatusLine(int status);
// Whether an If-None-Match header's value names etag (or is "*").
bool EtagMatches(std::string_view ifNoneMatch, std::string_view etag);
// Whether an Accept-Encoding header's value takes gzip.
bool TakesGzip(std::string_view acceptEncoding);
// data, gzip-compressed ("" when zlib fails).
std::string Gzip(std::string_view data);

// The kept answers, the least used dropped first past CacheBytesMax. Answers made before the last
// Changed() or on another day are not given out again, save lasting ones (a run's recording),
// which only moderation makes stale. Safe from many threads.
class AnswerCache {
public:
    // The answer kept for key made on day, or null.
    std::shared_ptr<const WireAnswer> Find(const std::string& key, int32_t day);
    // Keeps answer for key, made from what the store held at stamp.
    void Keep(const std::string& key, CacheStamp stamp, bool lasting, int32_t day,
              std::shared_ptr<const WireAnswer> answer);
    CacheStamp Stamp();  // how many times the table changed
    // A run was stored (every kept table is stale), or moderated (every kept answer is).
    void Changed(bool moderated = false);
    size_t Bytes();  // what the kept answers hold now

private:
    struct Kept {
        std::string key;                           // its key
        CacheStamp stamp;                          // made from this state of the table
        bool lasting = false;                      // only moderation makes it stale
        int32_t day = 0;                           // on this day
        std::shared_ptr<const WireAnswer> answer;  // the answer
    };
    void DropPast(size_t bytes);
    std::mutex mutex_;                                                  // guards the rest
    std::list<Kept> order_;                                             // most recent first
    std::unordered_map<std::string, std::list<Kept>::iterator> byKey_;  // where each is
    CacheStamp now_;                                                    // table changes seen
    size_t bytes_ = 0;                                                  // what order_ holds
};
