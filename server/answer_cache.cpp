// Answers written out once, with a strong ETag and a gzip copy, and the cache that keeps them.
#include "server/answer_cache.h"

#include <sodium.h>
#include <zlib.h>

#include <boost/beast/http/status.hpp>

// Twelve bytes of the hash give an ETag of 24 hex digits between double quotes.
constexpr size_t EtagBytes = 12;         // of the body's BLAKE2b hash, in the ETag
constexpr int GzipLevel = 6;             // zlib's default: made once, so worth a little time
// Adding 16 to zlib's window bits makes deflate write a gzip header and trailer instead of a zlib
// wrapper.
constexpr int GzipWindowBits = 15 + 16;  // the largest window, with a gzip wrapper

// obsolete_reason supplies the reason phrase, so 404 becomes "HTTP/1.1 404 Not Found\r\n".
std::string StatusLine(int status) {
    auto reason =
        boost::beast::http::obsolete_reason(boost::beast::http::int_to_status(unsigned(status)));
    return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
}

std::string Gzip(std::string_view data) {
    z_stream z = {};
    if (deflateInit2(&z, GzipLevel, Z_DEFLATED, GzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return "";
    // deflateBound sizes the buffer for the whole input, so a single deflate with Z_FINISH can
    // finish. Any result short of Z_STREAM_END returns "", and MakeWireAnswer then sends the
    // answer uncompressed only.
    std::string out(deflateBound(&z, uLong(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
    out.resize(z.total_out);
    deflateEnd(&z);
    return done ? out : "";
}

static std::string Etag(std::string_view body) {
    unsigned char hash[EtagBytes];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(body.data()),
                       body.size(), nullptr, 0);
    static const char Hex[] = "0123456789abcdef";
    std::string tag = "\"";
    // Each byte becomes two hex digits, high nibble first. There is no W/ prefix, so the tag is
    // strong.
    for (unsigned char byte : hash) tag += {Hex[byte >> 4], Hex[byte & 15]};
    return tag + "\"";
}

// Types worth compressing: text of every kind, JSON and the web edition's code.
static bool Compressible(const std::string& type) {
    // rfind(prefix, 0) == 0 tests for a prefix, so "text/html; charset=utf-8" counts as text.
    return type.rfind("text/", 0) == 0 || type.rfind("application/json", 0) == 0 ||
           type.rfind("application/wasm", 0) == 0 || type.rfind("image/svg", 0) == 0;
}

// A form of an answer: headers are the answer's own, coding "" or "gzip".
static WireForm Form(const ApiResponse& response, const std::string& headers, std::string body,
                     const std::string& coding, bool vary) {
    WireForm form;
    form.body = std::move(body);
    std::string more = coding.empty() ? "" : "Content-Encoding: " + coding + "\r\n";
    if (vary) more += "Vary: Accept-Encoding\r\n";
    // Only a 200 gets an ETag and a 304 head. For other statuses both stay "", and EtagMatches
    // never matches an empty tag.
    if (response.status == 200) {
        // The hash is taken over the body as sent, so the plain and gzip forms have different
        // ETags. A client holding the gzip bytes matches only the gzip form.
        form.etag = Etag(form.body);
        more += "ETag: " + form.etag + "\r\n";
        // The 304 head repeats ETag, Cache-Control and Vary but carries no Content-Length, because
        // a 304 has no body.
        form.notModifiedHead = StatusLine(304) + "ETag: " + form.etag + "\r\n";
        for (const auto& [name, value] : response.headers)
            if (name == "Cache-Control") form.notModifiedHead += name + ": " + value + "\r\n";
        if (vary) form.notModifiedHead += "Vary: Accept-Encoding\r\n";
    }
    form.head = StatusLine(response.status) + headers + more +
                "Content-Length: " + std::to_string(form.body.size()) + "\r\n";
    return form;
}

std::shared_ptr<const WireAnswer> MakeWireAnswer(const ApiResponse& response, bool compress) {
    auto wire = std::make_shared<WireAnswer>();
    wire->status = response.status;
    std::string headers;
    if (!response.type.empty()) headers += "Content-Type: " + response.type + "\r\n";
    for (const auto& [name, value] : response.headers) headers += name + ": " + value + "\r\n";
    std::string gzipped;
    // Gzip is tried only when the caller asks for it, the body is at least 512 bytes and the type
    // is textual. For example, a 300-byte JSON body is sent plain only.
    if (compress && response.body.size() >= GzipBytesMin && Compressible(response.type))
        gzipped = Gzip(response.body);
    // Vary is set only when a gzip copy exists. Without one, the gzip form keeps an empty head,
    // which marks it as absent.
    const bool vary = !gzipped.empty();
    wire->plain = Form(response, headers, response.body, "", vary);
    if (vary) wire->gzip = Form(response, headers, std::move(gzipped), "gzip", vary);
    return wire;
}

// The next comma-separated item of a header's list, without spaces; false at the end.
static bool NextItem(std::string_view* list, std::string_view* item) {
    while (!list->empty() && (list->front() == ' ' || list->front() == ',')) list->remove_prefix(1);
    // Leading spaces and commas are skipped first, so a list like ", ," yields no items.
    if (list->empty()) return false;
    size_t end = list->find(',');
    *item = list->substr(0, end);
    // The cursor stops at the comma, and the next call skips past it.
    list->remove_prefix(end == list->npos ? list->size() : end);
    while (!item->empty() && (item->back() == ' ' || item->back() == '\t')) item->remove_suffix(1);
    return true;
}

bool EtagMatches(std::string_view ifNoneMatch, std::string_view etag) {
    if (etag.empty()) return false;
    for (std::string_view item; NextItem(&ifNoneMatch, &item);) {
        // W/"abc" is compared as "abc".
        if (item.rfind("W/", 0) == 0) item.remove_prefix(2);  // If-None-Match compares weakly
        if (item == "*" || item == etag) return true;
    }
    return false;
}

bool TakesGzip(std::string_view acceptEncoding) {
    for (std::string_view item; NextItem(&acceptEncoding, &item);) {
        // Parameters are cut off, so "gzip;q=0.5" gives the coding "gzip".
        std::string_view coding = item.substr(0, item.find(';'));
        while (!coding.empty() && coding.back() == ' ') coding.remove_suffix(1);
        // The first gzip or "*" item decides the answer. "*;q=0" before "gzip" therefore refuses
        // gzip.
        if (coding != "gzip" && coding != "*") continue;
        size_t q = item.find("q=");
        if (q == item.npos) return true;
        std::string_view value = item.substr(q + 2);
        // For example, "q=0.5" is accepted because of its 5, while "q=0.0" is refused.
        return value.find_first_not_of("0.") != value.npos;  // q=0, q=0.0, q=0.000: refused
    }
    return false;
}

// --- The cache ---

static size_t Weight(const std::string& key, const WireAnswer& answer) {
    // The weight is the key, a fixed 256 bytes and both forms; an absent gzip form adds nothing.
    // Answers are const, so removing an entry subtracts exactly what keeping it added.
    size_t bytes = key.size() + 256;
    for (const WireForm* form : {&answer.plain, &answer.gzip})
        bytes += form->head.size() + form->notModifiedHead.size() + form->body.size();
    return bytes;
}

std::shared_ptr<const WireAnswer> AnswerCache::Find(const std::string& key, int32_t day) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto at = byKey_.find(key);
    if (at == byKey_.end()) return nullptr;
    const Kept& kept = *at->second;
    // An answer made at runs=3 misses once Changed() has raised runs to 4, unless it is lasting.
    // Stale entries are not erased here; they wait to be replaced or evicted.
    bool fresh = kept.stamp.moderation == now_.moderation &&
                 (kept.lasting || (kept.stamp.runs == now_.runs && kept.day == day));
    if (!fresh) return nullptr;
    // Splicing to the front marks the entry as most recently used and keeps byKey_'s iterator
    // valid.
    order_.splice(order_.begin(), order_, at->second);
    return kept.answer;
}

void AnswerCache::Keep(const std::string& key, CacheStamp stamp, bool lasting, int32_t day,
                       std::shared_ptr<const WireAnswer> answer) {
    const size_t weight = Weight(key, *answer);
    // The weight is computed before the lock is taken. An answer over 4 MiB is never kept and is
    // made afresh each time.
    if (weight > CacheAnswerBytesMax) return;
    std::lock_guard<std::mutex> lock(mutex_);
    // If Changed() ran after the caller's Stamp(), the answer may reflect the old table, so it is
    // not kept.
    if (stamp.moderation != now_.moderation || (!lasting && stamp.runs != now_.runs))
        return;  // stale already
    auto at = byKey_.find(key);
    // An existing entry for the key is replaced, and its weight is subtracted first.
    if (at != byKey_.end()) {
        bytes_ -= Weight(key, *at->second->answer);
        order_.erase(at->second);
        byKey_.erase(at);
    }
    order_.push_front({key, stamp, lasting, day, std::move(answer)});
    byKey_[key] = order_.begin();
    bytes_ += weight;
    DropPast(CacheBytesMax);
}

void AnswerCache::DropPast(size_t bytes) {
    // Eviction starts from the back, the least recently used entry. A new entry is at most 4 MiB,
    // so it is never the one evicted.
    while (bytes_ > bytes && !order_.empty()) {
        const Kept& last = order_.back();
        bytes_ -= Weight(last.key, *last.answer);
        byKey_.erase(last.key);
        order_.pop_back();
    }
}

CacheStamp AnswerCache::Stamp() {
    std::lock_guard<std::mutex> lock(mutex_);
    return now_;
}

void AnswerCache::Changed(bool moderated) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Every change raises runs. Moderation also raises moderation, which Find checks even for
    // lasting answers.
    now_.runs++;
    if (moderated) now_.moderation++;
}

size_t AnswerCache::Bytes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return bytes_;
}
