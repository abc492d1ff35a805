// The per-client limits: a leaky bucket per client and kind, forgotten once it has run out.
#include "server/limits.h"

#include <cmath>

#include "server/verifier.h"

constexpr int64_t MinuteMs = 60000;  // the limits' period

int ClientLimits::Take(LimitKind kind, const std::string& address, int64_t nowMs) {
    const int limit = perMinute_[kind];
    if (limit <= 0) return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    Forget(nowMs);
    Buckets& client = clients_[ClientOf(address)];
    const double elapsed = double(std::max<int64_t>(0, nowMs - client.lastMs));
    for (int k = 0; k < LimitKinds; k++)
        client.level[k] = std::max(0.0, client.level[k] - elapsed * perMinute_[k] / MinuteMs);
    client.lastMs = nowMs;
    double& level = client.level[kind];
    if (level + 1 <= limit) {
        level += 1;
        return 0;
    }
    return std::max(1, int(std::ceil((level + 1 - limit) * MinuteMs / limit / 1000)));
}

// Drops, once a minute, the clients whose buckets have run out.
void ClientLimits::Forget(int64_t nowMs) {
    if (nowMs - forgotMs_ < MinuteMs) return;
    forgotMs_ = nowMs;
    for (auto at = clients_.begin(); at != clients_.end();)
        at = nowMs - at->second.lastMs >= MinuteMs ? clients_.erase(at) : std::next(at);
}
