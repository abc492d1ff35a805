// The server's metrics: counters and histograms kept with atomics (the per-route counts under a
// lock), written out as Prometheus text when /metrics is asked.
#include "server/metrics.h"

#include <cstdio>
#include <ctime>

#ifndef MURKO_VERSION
// Used when the build defines no version; it is pasted by literal concatenation into the
// build_info label at the end of Text.
#define MURKO_VERSION "0.0"
#endif

// The words of a refused run's status, the reason it is counted under.
static const char* RefusalOf(int status) {
    // Statuses not listed, such as 500, all fall under "failed"; 201 never reaches here, since
    // Text counts it as proven.
    switch (status) {
        case 400: return "malformed";
        case 403: return "forged_or_removed";
        case 409: return "ticket_used";
        case 413: return "too_large";
        case 422: return "not_proven";
        case 429: return "limited";
        case 503: return "unavailable";
        default: return "failed";
    }
}

// %.6g keeps labels short, so bounds print as "0.0025" or "1" rather than "0.002500" or
// "1.000000".
static std::string Number(double value) {
    char text[32];
    snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// Prometheus's text format wants these two lines before a metric's samples.
static std::string Head(const std::string& name, const char* type, const std::string& help) {
    return "# HELP " + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

void Histogram::Add(double seconds) {
    size_t bucket = 0;
    while (bucket < Bounds.size() && seconds > Bounds[bucket]) bucket++;
    counts_[bucket]++;
    // The sum is kept as whole microseconds in an atomic integer; any fraction of a microsecond is
    // dropped.
    microseconds_ += uint64_t(seconds * 1e6);
}

std::string Histogram::Text(const std::string& name, const std::string& help) const {
    std::string text = Head(name, "histogram", help);
    uint64_t total = 0;
    // Counts are stored per bucket, but Prometheus buckets are cumulative, so total runs up:
    // bucket counts 2, 3 print as le 0.001 → 2, le 0.0025 → 5; the +Inf line equals _count.
    for (size_t i = 0; i <= Bounds.size(); i++) {
        total += counts_[i];
        const std::string bound = i < Bounds.size() ? Number(Bounds[i]) : "+Inf";
        text += name + "_bucket{le=\"" + bound + "\"} " + std::to_string(total) + "\n";
    }
    text += name + "_sum " + Number(double(microseconds_) / 1e6) + "\n";
    return text + name + "_count " + std::to_string(total) + "\n";
}

// The start time is taken once, when ServerMetrics first builds its static instance.
Metrics::Metrics() : startSeconds_(double(time(nullptr))) {}

Metrics& ServerMetrics() {
    static Metrics metrics;
    return metrics;
}

// The histogram is atomic, so only the map update needs the lock.
void Metrics::Answered(const std::string& route, int status, double seconds) {
    answerTime_.Add(seconds);
    std::lock_guard<std::mutex> lock(mutex_);
    requests_[{route, status}]++;
}

void Metrics::RunAnswered(int status) {
    std::lock_guard<std::mutex> lock(mutex_);
    runs_[status]++;
}

void Metrics::Replayed(double seconds) { replayTime_.Add(seconds); }

void Metrics::DatabaseFailed() { databaseErrors_++; }

std::string Metrics::Text(int runsQueued, int replaysWaiting) const {
    std::string text = Head("murko_http_requests_total", "counter", "Requests answered.");
    // The lock covers both maps; the histograms and databaseErrors_ are read through their
    // atomics.
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [key, count] : requests_)
        text += "murko_http_requests_total{route=\"" + key.first + "\",status=\"" +
                std::to_string(key.second) + "\"} " + std::to_string(count) + "\n";
    text += answerTime_.Text("murko_http_request_duration_seconds",
                             "Time from a request's header to its answer written.");
    uint64_t proven = 0;
    std::map<std::string, uint64_t> refused;
    // Statuses sharing a reason, e.g. 500 and 502 as "failed", are summed into one refused line.
    for (const auto& [status, count] : runs_)
        (status == 201 ? proven : refused[RefusalOf(status)]) += count;
    text += Head("murko_runs_proven_total", "counter", "Runs proven by their replay and stored.");
    text += "murko_runs_proven_total " + std::to_string(proven) + "\n";
    text += Head("murko_runs_refused_total", "counter", "Runs refused, by reason.");
    for (const auto& [reason, count] : refused)
        text +=
            "murko_runs_refused_total{reason=\"" + reason + "\"} " + std::to_string(count) + "\n";
    text += Head("murko_runs_queued", "gauge", "Runs received and not yet answered.");
    text += "murko_runs_queued " + std::to_string(runsQueued) + "\n";
    text += Head("murko_replay_queue_depth", "gauge", "Replays waiting for a worker.");
    text += "murko_replay_queue_depth " + std::to_string(replaysWaiting) + "\n";
    text += replayTime_.Text("murko_replay_duration_seconds", "Wall-clock time of each replay.");
    text += Head("murko_database_errors_total", "counter", "Requests the database failed.");
    text += "murko_database_errors_total " + std::to_string(databaseErrors_) + "\n";
    text += Head("murko_start_time_seconds", "gauge", "When the server started, Unix time.");
    text += "murko_start_time_seconds " + std::to_string(int64_t(startSeconds_)) + "\n";
    text += Head("murko_build_info", "gauge", "The server's version.");
    return text + "murko_build_info{version=\"" MURKO_VERSION "\"} 1\n";
}
