// The routes: seeds and tickets, runs proven by their replay, the tables, the page, health.
#include "server/api.h"

#include <sodium.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/keeping/script.h"
#include "server/metrics.h"
#include "server/page.h"

using Json = nlohmann::json;

constexpr int PacePercent = 90;        // a run may come in this share of its length early
constexpr char RetryBusy[] = "2";      // seconds to wait when the queue is full
constexpr char RetryDatabase[] = "5";  // ... when the database is away
constexpr char RetryReplay[] = "1";    // ... when a replay was stopped from outside
constexpr char RetryStopping[] = "5";  // ... when the server is stopping (it may be restarting)
constexpr size_t RunIdDigits = 16;     // hex digits of a run's id
constexpr char NameTaken[] = "this name belongs to another player; enter another name";

// Calls its function when it goes, however its scope is left.
template <typename Function>
struct Finally {
    Function function;  // what it calls
    ~Finally() { function(); }
};
template <typename Function>
Finally(Function) -> Finally<Function>;

// --- Answers ---

static std::string Dump(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

static ApiResponse Answer(int status, const Json& json) {
    return {status, "application/json", Dump(json), {}};
}

static ApiResponse Error(int status, const std::string& why) {
    return Answer(status, Json{{"error", why}});
}

static ApiResponse Later(int status, const std::string& why, const char* seconds) {
    ApiResponse response = Error(status, why);
    response.headers.emplace_back("Retry-After", seconds);
    return response;
}

// A storage call that did not come to StoreOk.
static ApiResponse StoreError(StoreStatus status) {
    ServerMetrics().DatabaseFailed();
    if (status == StoreUnavailable)
        return Later(503, "the database is away for now; try again shortly", RetryDatabase);
    return Error(500, "the database failed; the server's log says how");
}

// --- Query parameters ---

static const std::string* Parameter(const ApiRequest& request, const char* name) {
    auto at = request.query.find(name);
    return at == request.query.end() ? nullptr : &at->second;
}

// A whole number from low to high, or the fallback when the parameter is absent.
static bool NumberParameter(const ApiRequest& request, const char* name, int64_t low, int64_t high,
                            int64_t fallback, int64_t* out) {
    const std::string* text = Parameter(request, name);
    *out = fallback;
    if (!text) return true;
    if (text->empty() || text->size() > 12 || text->find_first_not_of("0123456789") != text->npos)
        return false;
    *out = std::stoll(*text);
    return *out >= low && *out <= high;
}

// The table asked for: "" for the world table, else a day's; false when the day is no date.
static bool DayParameter(const ApiRequest& request, std::string* day) {
    const std::string* text = Parameter(request, "daily");
    int32_t parsed = 0;
    day->clear();
    if (!text) return true;
    if (!ParseDay(*text, &parsed)) return false;
    *day = *text;
    return true;
}

// --- Seeds and tickets ---

static ApiResponse IssueSeed(const ServerContext& context, const ApiRequest& request) {
    uint32_t seed = randombytes_random();
    Ticket ticket = NewTicket(seed, request.nowMs, false, 0);
    ApiResponse response =
        Answer(201, Json{{"seed", seed}, {"ticket", SignTicket(context.keys, ticket)}});
    response.headers.emplace_back("Cache-Control", "no-store");
    return response;
}

static ApiResponse IssueDaily(const ServerContext& context, const ApiRequest& request) {
    int32_t day = DayOf(request.nowMs);
    uint32_t seed = DailySeed(context.keys, day);
    Ticket ticket = NewTicket(seed, request.nowMs, true, day);
    ApiResponse response = Answer(
        200,
        Json{{"day", DayText(day)}, {"seed", seed}, {"ticket", SignTicket(context.keys, ticket)}});
    response.headers.emplace_back("Cache-Control", "no-store");
    return response;
}

ApiResponse TicketProblem(const ServerContext& context, const std::string& text, int64_t nowMs,
                          Ticket* ticket, std::string* mac) {
    TicketCheck check = ReadTicket(context.keys, text, ticket, mac);
    if (check == TicketMalformed) return Error(400, "the ticket is not one this server gives out");
    if (check == TicketForged) return Error(403, "the ticket's signature does not match");
    if (!PlaysRules(ticket->rules))
        return Error(422, "the ticket is for rules " + std::to_string(ticket->rules) +
                              "; this server plays rules " + std::to_string(OldestRules) + " to " +
                              std::to_string(RulesVersion));
    if (ticket->issuedMs > nowMs + ClockSlackMs) return Error(422, "the ticket is from the future");
    bool expired =
        ticket->daily ? DayOf(nowMs) > ticket->day + 1 : nowMs - ticket->issuedMs > TicketLifeMs;
    if (expired)
        return Error(422, ticket->daily ? "the daily ticket was good until the day after its day"
                                        : "the ticket is more than a day old");
    return {0, "", "", {}};
}

// --- Runs ---

// Hex of exactly size bytes into bytes; false when text is anything else.
static bool HexBytes(const std::string& text, unsigned char* bytes, size_t size) {
    size_t got = 0;
    return text.size() == 2 * size &&
           sodium_hex2bin(bytes, size, text.data(), text.size(), nullptr, &got, nullptr) == 0 &&
           got == size;
}

// A signed run's key (key=HEX, an Ed25519 public key) and signature of its body (sig=HEX),
// checked; *key gets the key in lower-case hex ("" for an unsigned run). Status 0 when the run is
// unsigned or its signature holds.
static ApiResponse SignatureProblem(const ApiRequest& request, std::string* key) {
    const std::string *keyText = Parameter(request, "key"), *sigText = Parameter(request, "sig");
    key->clear();
    if (!keyText && !sigText) return {0, "", "", {}};
    if (!keyText || !sigText) return Error(400, "a signed run names its key and its signature");
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES], signature[crypto_sign_BYTES];
    if (!HexBytes(*keyText, publicKey, sizeof publicKey))
        return Error(400, "the key must be 64 hex digits (an Ed25519 public key)");
    if (!HexBytes(*sigText, signature, sizeof signature))
        return Error(400, "the signature must be 128 hex digits (Ed25519)");
    const auto* body = reinterpret_cast<const unsigned char*>(request.body.data());
    if (crypto_sign_verify_detached(signature, body, request.body.size(), publicKey) != 0)
        return Error(400, "the signature is not the key's signature of this recording");
    key->assign(2 * sizeof publicKey + 1, '\0');
    sodium_bin2hex(key->data(), key->size(), publicKey, sizeof publicKey);
    key->pop_back();
    return {0, "", "", {}};
}

// What the server reads from a recording before it is played.
struct RecordingFacts {
    uint32_t seed = 0;       // its seed line
    int rules = 1;           // its rules line
    bool resumed = false;    // it starts from a suspend file
    int64_t lastFrame = -1;  // the frame of its last event
    std::string digest;      // its seed and input's (RunDigest)
};

// The BLAKE2b hash, in hex, of a run's seed, rules and input: the same for every recording of
// the same run, whatever its ticket line, comments or table.
static std::string RunDigest(const Script& script) {
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, RunDigestBytes);
    auto add = [&](int64_t value) {
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(&value),
                                  sizeof value);
    };
    add(script.seed);
    add(script.rules);
    for (int i = 0; i < script.eventCount; i++) {
        const ScriptEvent& e = script.events[i];
        for (int64_t field : {int64_t(e.frame), int64_t(e.type), int64_t(e.button), int64_t(e.x),
                              int64_t(e.y), int64_t(e.character)})
            add(field);
    }
    unsigned char hash[RunDigestBytes];
    crypto_generichash_final(&state, hash, sizeof hash);
    std::string hex(2 * sizeof hash + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), hash, sizeof hash);
    hex.pop_back();
    return hex;
}

static bool ReadFacts(const std::string& body, RecordingFacts* facts, std::string* message) {
    auto script = std::make_unique<Script>();  // a few MB: on the heap, one for each request
    char text[ScriptMessageSize] = "";
    const bool ok = ReadScriptText(body.data(), body.size(), "recording", true, script.get(), text,
                                   sizeof text);
    *message = text;
    if (!ok) return false;
    *facts = {script->seed, script->rules, script->resumeSize > 0, LastEventFrame(*script),
              RunDigest(*script)};
    return true;
}

bool RecordingDigest(const std::string& body, std::string* digest) {
    RecordingFacts facts;
    std::string message;
    if (!ReadFacts(body, &facts, &message)) return false;
    *digest = facts.digest;
    return true;
}

// The checks of a recording against its ticket: "" (status 0) when it may be played.
static ApiResponse RecordingProblem(const ServerContext& context, const RecordingFacts& facts,
                                    const Ticket& ticket, int64_t nowMs) {
    if (!PlaysRules(facts.rules))
        return Error(422, "the run was played by rules " + std::to_string(facts.rules) +
                              "; this server plays rules " + std::to_string(OldestRules) + " to " +
                              std::to_string(RulesVersion));
    if (facts.seed != ticket.seed)
        return Error(422, "the recording's seed " + std::to_string(facts.seed) +
                              " is not its ticket's " + std::to_string(ticket.seed));
    if (facts.resumed)
        return Error(422, "the recording resumes a put-away run; send the run from its seed");
    if (facts.lastFrame < 0) return Error(422, "the recording holds no input: no name was entered");
    if (FramesToSee(facts.lastFrame) > RunFramesMax)
        return Error(422, "the run is longer than " + std::to_string(RunFramesMax) + " frames");
    int64_t earliest = ticket.issuedMs + (facts.lastFrame + 1) * FrameStepMs * PacePercent / 100;
    if (context.paceCheck && nowMs < earliest)
        return Error(422, "the run came sooner than it could have been played");
    return {0, "", "", {}};
}

// The words of a replay that refused its run for good, which spends its ticket (the game plays a
// recording the same every time); "" for one that proved the run or came to no verdict.
static std::string Refusal(const ReplayResult& result) {
    switch (result.outcome) {
        case ReplayDone: return result.entries.empty() ? "the run reached no name entry" : "";
        case ReplayRefused: return "the game would not play it: " + result.message;
        case ReplayLimits:
        case ReplayFailed: return result.message;
        default: return "";
    }
}

// A replay that did not prove its run.
static ApiResponse ReplayError(const ReplayResult& result) {
    switch (result.outcome) {
        case ReplayBusy:
            return Later(429, "the server is replaying as many runs as it can; try again shortly",
                         RetryBusy);
        case ReplayKilled: return Later(503, result.message + "; send the run again", RetryReplay);
        case ReplayStopping:
            return Later(503, "the server is stopping; send the run again shortly", RetryStopping);
        case ReplayUnstarted:
        case ReplayFailed: return Error(500, result.message);
        default: return Error(422, Refusal(result));
    }
}

// The answer to a ticket spent before.
static ApiResponse Spent(TicketUse use, const std::string& why) {
    return use == TicketStored ? Error(409, "the ticket was used before") : Error(422, why);
}

static Json EntryJson(const NewRun& run, const ScoreEntry& e, const Placing& placing) {
    Json json = {{"id", run.id},          {"name", e.name},     {"score", e.score},
                 {"level", e.level},      {"frames", e.frames}, {"rank", placing.rank},
                 {"total", placing.total}};
    if (!run.day.empty()) json["daily"] = run.day;
    return json;
}

// Stores a proven run (its replay took replayMs, for client) and answers with its placings.
static ApiResponse StoreRun(const ServerContext& context, NewRun run, TicketUse* use,
                            int64_t replayMs, const std::string& client) {
    std::vector<Placing> placings;
    StoreStatus status = context.store->AddRun(run, &placings);
    if (status == StoreOk || status == StoreDuplicate) *use = TicketStored;
    if (status == StoreDuplicate) return Error(409, "the ticket was used before");
    if (status == StoreClaimed)  // the ticket stays good: the run may come again under another name
        return Answer(409, Json{{"error", NameTaken}, {"name_taken", true}});
    if (status != StoreOk) return StoreError(status);
    Json all = Json::array();
    for (size_t i = 0; i < run.entries.size(); i++)
        all.push_back(EntryJson(run, run.entries[i], placings[i]));
    fprintf(stderr, "murko-server: %s %s proof: run %s, %zu name(s), score %d, replay %lld ms\n",
            TimeText(NowMs()).c_str(), client.c_str(), run.id.c_str(), run.entries.size(),
            run.entries[0].score, static_cast<long long>(replayMs));
    return Answer(201, all.size() == 1 ? all[0] : all);
}

// Plays the run of a good ticket (mac its signature) and stores what it proves; *use and *why
// say what became of the ticket. Runs refused before their replay leave it unused.
static ApiResponse Redeem(const ServerContext& context, const ApiRequest& request,
                          const Ticket& ticket, const std::string& mac, const std::string& key,
                          TicketUse* use, std::string* why) {
    StoreStatus status = context.store->TicketUsed(mac, use, why);
    if (status != StoreOk) return StoreError(status);
    RecordingFacts facts;
    std::string message, removed;
    const bool read = ReadFacts(request.body, &facts, &message);
    status = read ? context.store->RemovedDigest(facts.digest, &removed) : StoreOk;
    if (status != StoreOk) return StoreError(status);
    if (!removed.empty()) return Error(403, "the run was taken off the table: " + removed);
    if (*use != TicketUnused) return Spent(*use, *why);
    if (!read) return Error(400, "the body is no recording: " + message);
    ApiResponse problem = RecordingProblem(context, facts, ticket, request.nowMs);
    if (problem.status) return problem;
    const auto started = std::chrono::steady_clock::now();
    ReplayResult result = context.verifier->Replay(request.body, FramesToSee(facts.lastFrame));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    if (result.outcome != ReplayBusy && result.outcome != ReplayStopping)
        ServerMetrics().Replayed(took.count());
    if (result.outcome == ReplayDone && !result.entries.empty())
        return StoreRun(context,
                        {mac.substr(0, RunIdDigits), mac, ticket.seed, facts.rules,
                         ticket.daily ? DayText(ticket.day) : "", request.nowMs, request.body,
                         result.entries, key},
                        use, int64_t(took.count() * 1000), request.peer);
    *why = Refusal(result);
    if (why->empty()) return ReplayError(result);  // no verdict: the ticket stays good
    *use = TicketRefused;
    context.store->RefuseTicket(mac, request.nowMs, *why);  // (a failure is told on stderr)
    return ReplayError(result);
}

static ApiResponse SubmitRun(const ServerContext& context, const ApiRequest& request) {
    if (request.body.size() > RecordingBytesMax)
        return Error(413, "a recording may hold at most 1 MiB");
    const std::string* text = Parameter(request, "ticket");
    if (!text) return Error(400, "the run's ticket is missing (POST /api/runs?ticket=T)");
    Ticket ticket;
    std::string mac;
    ApiResponse problem = TicketProblem(context, *text, request.nowMs, &ticket, &mac);
    if (problem.status) return problem;
    std::string key;
    problem = SignatureProblem(request, &key);
    if (problem.status) return problem;
    if (!context.verifier->Admit(request.peer))
        return Later(429,
                     "this address has " + std::to_string(ClientRunsMax) +
                         " runs replayed or waiting already; send this one when one is answered",
                     RetryBusy);
    Finally dismiss{[&] { context.verifier->Dismiss(request.peer); }};
    TicketUse use = TicketUnused;
    std::string why;
    if (!context.verifier->Claim(mac, &use, &why)) return Spent(use, why);  // a copy's verdict
    Finally settle{[&] { context.verifier->Settle(mac, use, why); }};
    return Redeem(context, request, ticket, mac, key, &use, &why);
}

static ApiResponse RunRecording(const ServerContext& context, const std::string& id) {
    std::string text, removed;
    bool wellFormed =
        id.size() == RunIdDigits && id.find_first_not_of("0123456789abcdef") == id.npos;
    StoreStatus status = wellFormed ? context.store->Recording(id, &text, &removed) : StoreNotFound;
    if (status == StoreNotFound)
        return Error(404, "no run has the id \"" + id.substr(0, 40) + "\"");
    if (status != StoreOk) return StoreError(status);
    if (!removed.empty()) return Error(410, "the run was taken off the table: " + removed);
    ApiResponse response = {200, "text/plain; charset=utf-8", text, {}};
    response.headers.emplace_back("Cache-Control", "public, max-age=86400, immutable");
    return response;
}

// --- Tables ---

// The table's page asked for, read from the store; a response with status 0 when it was read.
static ApiResponse ReadTable(const ServerContext& context, const ApiRequest& request,
                             int64_t limitMax, TablePage* page) {
    int64_t limit = 0;
    if (!DayParameter(request, &page->day)) return Error(400, "daily must be a date, YYYY-MM-DD");
    if (!NumberParameter(request, "limit", 1, limitMax, PageRows, &limit))
        return Error(400, "limit must be a number from 1 to " + std::to_string(limitMax));
    if (!NumberParameter(request, "offset", 0, 1000000000, 0, &page->offset))
        return Error(400, "offset must be a number from 0 to 1000000000");
    StoreStatus status =
        context.store->Scores(page->day, limit, page->offset, &page->rows, &page->total);
    if (status != StoreOk) return StoreError(status);
    page->today = DayText(DayOf(request.nowMs));
    return {0, "", "", {}};
}

static ApiResponse Scores(const ServerContext& context, const ApiRequest& request) {
    TablePage page;
    ApiResponse problem = ReadTable(context, request, ScoresLimitMax, &page);
    if (problem.status) return problem;
    Json rows = Json::array();
    for (const ScoreRow& row : page.rows)
        rows.push_back({{"rank", row.rank},
                        {"name", row.entry.name},
                        {"score", row.entry.score},
                        {"level", row.entry.level},
                        {"frames", row.entry.frames},
                        {"id", row.id},
                        {"submitted", TimeText(row.submittedMs)},
                        {"signed", row.keySigned}});
    Json json = {{"scores", rows}, {"total", page.total}, {"offset", page.offset}};
    if (!page.day.empty()) json["daily"] = page.day;
    ApiResponse response = Answer(200, json);
    response.headers.emplace_back("Cache-Control", TableCacheControl);
    return response;
}

// The world table's first page shows today's daily run above it, read here.
static ApiResponse ReadToday(const ServerContext& context, TablePage* page) {
    if (!page->day.empty() || page->offset > 0) return {0, "", "", {}};
    StoreStatus status =
        context.store->Scores(page->today, TodayRowsShown, 0, &page->todayRows, &page->todayTotal);
    return status == StoreOk ? ApiResponse{0, "", "", {}} : StoreError(status);
}

static ApiResponse TablePageAnswer(const ServerContext& context, const ApiRequest& request) {
    TablePage page;
    ApiResponse problem = ReadTable(context, request, PageRows, &page);
    if (!problem.status) problem = ReadToday(context, &page);
    if (problem.status)
        return {problem.status, "text/plain; charset=utf-8", problem.body, problem.headers};
    page.watchable = context.site;
    ApiResponse response = {200, "text/html; charset=utf-8", RenderTablePage(page), {}};
    response.headers.emplace_back("Content-Security-Policy",
                                  "default-src 'none'; style-src 'unsafe-inline'");
    response.headers.emplace_back("Cache-Control", TableCacheControl);
    return response;
}

static ApiResponse Health(const ServerContext& context) {
    StoreStatus status = context.store->Ping();
    if (status != StoreOk) ServerMetrics().DatabaseFailed();
    if (status != StoreOk)
        return {
            503, "text/plain; charset=utf-8", "database away\n", {{"Retry-After", RetryDatabase}}};
    return {200, "text/plain; charset=utf-8", "ok\n", {{"Cache-Control", "no-store"}}};
}

// --- Routing ---

// The client's requests of kind past its limit: 429 with Retry-After; status 0 when within.
static ApiResponse Limited(const ServerContext& context, const ApiRequest& request,
                           LimitKind kind) {
    const int wait = context.limits ? context.limits->Take(kind, request.peer, request.nowMs) : 0;
    if (wait == 0) return {0, "", "", {}};
    const std::string what = kind == LimitSeeds ? " seeds" : " runs";
    return Later(429,
                 "this address may ask " + std::to_string(context.limits->PerMinute(kind)) + what +
                     " a minute; try again in " + std::to_string(wait) + " s",
                 std::to_string(wait).c_str());
}

// A run sent, counted in the metrics by its answer.
static ApiResponse SubmitCounted(const ServerContext& context, const ApiRequest& request) {
    ApiResponse response = SubmitRun(context, request);
    ServerMetrics().RunAnswered(response.status);
    return response;
}

constexpr int NoLimit = -1;  // a route no client's limit counts

// Every route: what it is, what answers it and the limit it counts against.
struct RouteRow {
    RouteInfo info;
    ApiResponse (*answer)(const ServerContext&, const ApiRequest&);
    int limit;  // a LimitKind, or NoLimit
};
static const RouteRow Routes[] = {
    {{"/api/seeds", "/api/seeds", true, false}, IssueSeed, LimitSeeds},
    {{"/api/runs", "/api/runs", true, false}, SubmitCounted, LimitRuns},
    {{"/api/daily", "/api/daily", false, false}, IssueDaily, LimitSeeds},
    {{"/api/scores", "/api/scores", false, true}, Scores, NoLimit},
    {{"/api/runs/", "/api/runs/:id", false, true},
     [](const ServerContext& c, const ApiRequest& r) { return RunRecording(c, r.path.substr(10)); },
     NoLimit},
    {{"/", "/", false, true}, TablePageAnswer, NoLimit},
    {{"/healthz", "/healthz", false, false},
     [](const ServerContext& c, const ApiRequest&) { return Health(c); },
     NoLimit},
};

static const RouteRow* FindRow(const std::string& path) {
    for (const RouteRow& row : Routes) {
        const std::string_view route = row.info.path;
        const bool prefix = route.size() > 1 && route.back() == '/';
        if (prefix ? path.rfind(route, 0) == 0 : path == route) return &row;
    }
    return nullptr;
}

const RouteInfo* FindRoute(const std::string& path) {
    const RouteRow* row = FindRow(path);
    return row ? &row->info : nullptr;
}

// The methods a path answers to, for 405 and for CORS.
static const char* MethodsOf(const std::string& path) {
    const RouteInfo* route = FindRoute(path);
    return route && route->post ? "POST, OPTIONS" : "GET, HEAD, OPTIONS";
}

static ApiResponse Route(ServerContext& context, const ApiRequest& request) {
    const RouteRow* row = FindRow(request.path);
    if (!row) return Error(404, "nothing is at " + request.path.substr(0, 200));
    const char* methods = MethodsOf(request.path);
    const bool get = request.method == "GET" || request.method == "HEAD";
    if (row->info.post ? request.method != "POST" : !get) {
        if (request.method == "OPTIONS") return {204, "", "", {{"Allow", methods}}};
        return {405,
                "application/json",
                Dump(Json{{"error", request.method.substr(0, 20) + " is not answered here"}}),
                {{"Allow", methods}}};
    }
    if (row->limit != NoLimit) {
        ApiResponse limited = Limited(context, request, LimitKind(row->limit));
        if (row->limit == LimitRuns && limited.status) ServerMetrics().RunAnswered(limited.status);
        if (limited.status) return limited;
    }
    return row->answer(context, request);
}

ApiResponse HandleRequest(ServerContext& context, const ApiRequest& request) {
    ApiResponse response = Route(context, request);
    if (request.path.rfind("/api/", 0) == 0) {  // any page may use the API (the clients' origin)
        response.headers.emplace_back("Access-Control-Allow-Origin", "*");
        response.headers.emplace_back("Access-Control-Allow-Methods", MethodsOf(request.path));
        response.headers.emplace_back("Access-Control-Allow-Headers", "Content-Type");
        response.headers.emplace_back("Access-Control-Max-Age", "86400");
    }
    response.headers.emplace_back("X-Content-Type-Options", "nosniff");
    return response;
}
