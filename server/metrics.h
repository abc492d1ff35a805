// The server's numbers, counted from every thread and written in Prometheus's text format.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

// A histogram of seconds, its buckets fixed.
class Histogram {
public:
    static constexpr std::array<double, 12> Bounds = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                      0.1,   0.25,   0.5,   1,    2.5,   10};
    void Add(double seconds);
    // Its lines for the metric name (with HELP and TYPE).
    std::string Text(const std::string& name, const std::string& help) const;

private:
    std::array<std::atomic<uint64_t>, Bounds.size() + 1> counts_ = {};  // per bucket, +Inf last
    std::atomic<uint64_t> microseconds_{0};                             // the sum, in µs
};

// What the server has done since it started.
class Metrics {
public:
    Metrics();
    void Answered(const std::string& route, int status, double seconds);  // a request answered
    void RunAnswered(int status);   // a POST /api/runs: 201 proven, else refused so
    void Replayed(double seconds);  // a replay ended
    void DatabaseFailed();          // a request the database could not serve
    // The whole text, with the gauges of now.
    std::string Text(int runsQueued, int replaysWaiting) const;

private:
    mutable std::mutex mutex_;                                  // guards the maps
    std::map<std::pair<std::string, int>, uint64_t> requests_;  // by route and status
    std::map<int, uint64_t> runs_;                              // POST /api/runs by status
    Histogram answerTime_;                                      // request to answer written
    Histogram replayTime_;                                      // replays' wall-clock time
    std::atomic<uint64_t> databaseErrors_{0};                   // requests the database failed
    double startSeconds_ = 0;                                   // when the server started
};

Metrics& ServerMetrics();  // the process's one
