// The API in the process: every request that proves nothing is refused in words and stores
// nothing; a proven run goes into its table once, as its replay says; the page escapes names.
#include "server/api.h"

#include <sodium.h>

#include "server/http.h"
#include "server/page.h"
#include "tests/server/server_support.h"

namespace {

// A server without its HTTP side: a fresh SQLite table, the real verifier, pace check on.
struct Api {
    // Members initialise in declaration order, so folder exists before secret is built from its
    // path and before the constructor opens the store in it.
    TestFolder folder{"api"};
    std::unique_ptr<Store> store;
    std::unique_ptr<Verifier> verifier;
    ServerContext context;
    fs::path secret = folder.path / "secret";
    // now is fixed once and serves both as each request's time and as the base of minted tickets,
    // so ticket ages are exact to the millisecond.
    int64_t now = NowMs();

    Api() {
        std::string error;
        store = OpenStore("sqlite:" + (folder.path / "db").string(), &error);
        // A failed open is only reported, not fatal; store then stays null.
        EXPECT_TRUE(store) << error;
        fs::create_directory(folder.path / "work");
        verifier = std::make_unique<Verifier>(VerifierSetup{
            MURKO_SERVER_EXECUTABLE, MURKO_BINARY_DIR, (folder.path / "work").string(), 1, 1});
        // Ticket mints from this same secret file, so the tickets it makes are ones context.keys
        // accepts.
        EXPECT_TRUE(LoadSecret(secret, &context.keys, &error)) << error;
        context.store = store.get();
        context.verifier = verifier.get();
    }
    ApiResponse Call(const std::string& method, const std::string& target,
                     const std::string& body = "") {
        // Path and query start empty and ParseTarget fills them from target; the client address is
        // from the documentation range.
        ApiRequest request = {method, "", {}, body, now, "192.0.2.1"};
        EXPECT_TRUE(ParseTarget(target, &request.path, &request.query)) << target;
        return HandleRequest(context, request);
    }
    // By default a ticket is issued an hour before now, is not daily and is for the current rules;
    // a negative agoMs puts it in the future, as the case with -2 minutes does.
    std::string Ticket(uint32_t seed, int64_t agoMs = HourMs, bool daily = false,
                       int rules = RulesVersion) {
        return Mint(secret, seed, now - agoMs, daily, rules);
    }
};

// "&key=K&sig=S": body signed by the key whose seed is 32 bytes of who.
std::string Signed(const std::string& body, unsigned char who) {
    unsigned char seed[crypto_sign_SEEDBYTES], pk[crypto_sign_PUBLICKEYBYTES],
        sk[crypto_sign_SECRETKEYBYTES], sig[crypto_sign_BYTES];
    // A seed of one repeated byte makes a fixed keypair for each who, so Signed(x, 1) always signs
    // with the same key.
    memset(seed, who, sizeof seed);
    crypto_sign_seed_keypair(pk, sk, seed);
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(body.data()),
                         body.size(), sk);
    // Hex takes two digits per byte plus a terminator. The result is "&key=" and 64 digits (69
    // characters), then "&sig=" and 128 digits.
    char key[2 * sizeof pk + 1], signature[2 * sizeof sig + 1];
    return std::string("&key=") + sodium_bin2hex(key, sizeof key, pk, sizeof pk) +
           "&sig=" + sodium_bin2hex(signature, sizeof signature, sig, sizeof sig);
}

}  // namespace

TEST(Api, RefusesWhatProvesNothingInWordsAndStoresNothing) {
    Api api;
    // spent is minted with the same arguments as good. Its two cases below expect that a run
    // refused after replay leaves the ticket used, so a valid run on it afterwards gets the same
    // refusal.
    const std::string run = NamedRun(), good = "/api/runs?ticket=" + api.Ticket(2),
                      spent = "/api/runs?ticket=" + api.Ticket(2);
    std::string forged = api.Ticket(2), altered = good + Signed(run, 1);
    // Swapping one character between 'A' and 'B' keeps the ticket well formed, so only its
    // signature check fails (403, not 400).
    forged[10] = forged[10] == 'A' ? 'B' : 'A';
    // The last signature digit becomes '0' or '1', still hex, so the form passes and only the
    // check against the recording fails.
    altered.back() = altered.back() == '0' ? '1' : '0';
    // From Signed's 69-character key part, substr(5) after "&key=ab" gives 66 digits, hence "64
    // hex digits"; substr(0, 69) keeps the key and drops "&sig=" entirely.
    const struct {
        std::string method, target, body;
        int status;
        std::string said;
    } cases[] = {
        {"POST", good, std::string(RecordingBytesMax + 1, '1'), 413, "at most 1 MiB"},
        {"POST", "/api/runs", run, 400, "ticket is missing"},
        {"POST", "/api/runs?ticket=AAAA", run, 400, "not one this server gives out"},
        {"POST", "/api/runs?ticket=" + forged, run, 403, "signature does not match"},
        {"POST", "/api/runs?ticket=" + api.Ticket(2, -2 * 60000), run, 422, "from the future"},
        {"POST", "/api/runs?ticket=" + api.Ticket(2, 25 * HourMs), run, 422, "more than a day"},
        {"POST", "/api/runs?ticket=" + api.Ticket(2, 49 * HourMs, true), run, 422, "day after"},
        {"POST", "/api/runs?ticket=" + api.Ticket(2, HourMs, false, 3), run, 422, "for rules 3"},
        {"POST", "/api/runs?ticket=" + api.Ticket(3), run, 422, "seed 2 is not its ticket's 3"},
        {"POST", "/api/runs?ticket=" + api.Ticket(2, 0), run, 422, "sooner than it could"},
        {"POST", altered, run, 400, "not the key's signature of this recording"},
        {"POST", good + Signed(NamelessRun(), 1), run, 400, "not the key's signature"},
        {"POST", good + "&key=ab" + Signed(run, 1).substr(5), run, 400, "64 hex digits"},
        {"POST", good + Signed(run, 1).substr(0, 69), run, 400, "its key and its signature"},
        {"POST", good, "1 down a\n", 400, "no recording: recording:1: not a recording"},
        {"POST", good, "murko-recording 2\nrules 3\nseed 2\n1 quit\n", 422, "by rules 3"},
        {"POST", good, "murko-recording 2\nseed 2\nresume AAAA\n1 quit\n", 422, "resumes"},
        {"POST", good, "murko-recording 2\nseed 2\n", 422, "holds no input"},
        {"POST", good, run + "1999999 up a\n", 422, "longer than 2000000 frames"},
        {"POST", spent, NamelessRun(), 422, "reached no name entry"},
        {"POST", spent, run, 422, "reached no name entry"},  // its ticket spent by the refusal
        {"POST", good, "murko-recording 2\nseed 2\n'; DROP TABLE runs; --\n", 400, "bad frame"},
        {"GET", "/api/scores?limit=0", "", 400, "limit must be"},
        {"GET", "/api/scores?offset=-1", "", 400, "offset must be"},
        {"GET", "/api/scores?daily=2026-02-30", "", 400, "daily must be a date"},
        {"GET", "/?daily=x", "", 400, "daily must be a date"},
        {"GET", "/api/runs/0123456789abcdef", "", 404, "no run has the id"},
        {"GET", "/nothing", "", 404, "nothing is at /nothing"},
        {"DELETE", "/api/scores", "", 405, "DELETE is not answered here"},
    };
    for (const auto& c : cases) {
        const ApiResponse answer = api.Call(c.method, c.target, c.body);
        EXPECT_EQ(answer.status, c.status) << c.target.substr(0, 60) << "\n" << answer.body;
        EXPECT_NE(answer.body.find(c.said), std::string::npos) << answer.body;
    }
    // After every refusal, a world total of 0 shows that none of them stored anything.
    EXPECT_NE(api.Call("GET", "/api/scores").body.find("\"total\":0"), std::string::npos);
}

TEST(Api, AProvenRunGoesIntoItsTableOnceAsItsReplaySays) {
    Api api;
    const std::string ticket = api.Ticket(2), run = NamedRun();
    ApiResponse answer = api.Call("POST", "/api/runs?ticket=" + ticket, run);
    ASSERT_EQ(answer.status, 201) << answer.body;
    const auto first = nlohmann::json::parse(answer.body);
    // The id comes from the answer itself. Comparing dumps checks that every key and value
    // matches, with no extra field.
    EXPECT_EQ(first.dump(), nlohmann::json({{"id", first["id"]},
                                            {"name", "A@ #"},
                                            {"score", 126},
                                            {"level", 1},
                                            {"frames", 6022},
                                            {"rank", 1},
                                            {"total", 1}})
                                .dump());
    // The same ticket again is refused with 409, so a ticket admits one stored run.
    EXPECT_EQ(api.Call("POST", "/api/runs?ticket=" + ticket, run).status, 409);
    // The stored recording comes back byte for byte.
    EXPECT_EQ(api.Call("GET", "/api/runs/" + first["id"].get<std::string>()).body, run);
    // Two names in one run: a list, each ranked in the world table as it stands then.
    answer = api.Call("POST", "/api/runs?ticket=" + api.Ticket(2), TwoNamesRun());
    ASSERT_EQ(answer.status, 201) << answer.body;
    const auto two = nlohmann::json::parse(answer.body);
    ASSERT_EQ(two.size(), 2u);
    // The first name ties the earlier 126 and ranks below it; the second, 135, takes rank 1 of 3.
    EXPECT_EQ(two[0]["rank"], 2) << "an equal score goes below the one that came first";
    EXPECT_EQ(two[1]["score"], 135);
    EXPECT_EQ(two[1]["rank"], 1);
    EXPECT_EQ(two[1]["total"], 3);
    // A daily run goes into its day's table alone.
    answer = api.Call("POST", "/api/runs?ticket=" + api.Ticket(2, HourMs, true), run);
    ASSERT_EQ(answer.status, 201) << answer.body;
    const std::string day = nlohmann::json::parse(answer.body)["daily"];
    // The daily run is filed under the day its ticket was issued (now minus an hour), not the day
    // of the request.
    EXPECT_EQ(day, DayText(DayOf(api.now - HourMs)));
    // offset=1 skips the 135 row, leaving the first run at rank 2 and the tied run after it. A
    // total of 3 shows the daily run is not counted in the world table.
    const auto world = nlohmann::json::parse(api.Call("GET", "/api/scores?limit=2&offset=1").body);
    EXPECT_EQ(world["total"], 3);
    EXPECT_EQ(world["scores"][0]["rank"], 2);
    EXPECT_EQ(world["scores"][0]["id"], first["id"]);
    EXPECT_EQ(world["scores"][1]["id"], two[0]["id"]);
    const auto daily = nlohmann::json::parse(api.Call("GET", "/api/scores?daily=" + day).body);
    EXPECT_EQ(daily["total"], 1);
    EXPECT_NE(api.Call("GET", "/").body.find("A@ # <small"), std::string::npos);
    // The run was posted without key and sig, so it is unsigned.
    EXPECT_EQ(world["scores"][0]["signed"], false);
    // The page of that day shows its daily run above the world table; no watch link, as this
    // server serves no web edition to watch with.
    api.now -= HourMs;
    const std::string page = api.Call("GET", "/").body;
    EXPECT_NE(page.find("<a href=\"/?daily=" + day + "\">All of today's daily run (1 run)</a>"),
              std::string::npos)
        << page;
    EXPECT_EQ(page.find("/play/"), std::string::npos);
}

TEST(Api, DailySeedsComeFromTheSecretAndTheDay) {
    Api api;
    const auto daily = nlohmann::json::parse(api.Call("GET", "/api/daily").body);
    // The daily seed is derived from the keys and today's day number; the next day's seed differs.
    EXPECT_EQ(daily["seed"], DailySeed(api.context.keys, DayOf(api.now)));
    EXPECT_NE(DailySeed(api.context.keys, DayOf(api.now) + 1), daily["seed"]);
    Ticket ticket;
    std::string mac;
    // The ticket /api/daily hands out reads as good under the server's own keys, is daily and
    // names the same day.
    EXPECT_EQ(ReadTicket(api.context.keys, daily["ticket"], &ticket, &mac), TicketGood);
    EXPECT_TRUE(ticket.daily);
    EXPECT_EQ(DayText(ticket.day), daily["day"]);
}

TEST(Page, EscapesNamesAndLinksEveryRunWhenItCanBeWatched) {
    for (bool watchable : {true, false}) {
        // Its one row, with rank 101 and id 00ff, is built so that the "(unsigned)" note and the
        // watch and race links are expected together, only in the watchable pass.
        const TablePage page = {"",
                                "2026-12-14",
                                100,
                                250,
                                {{101, "00ff", {"<b>&'\"", 7, 2, 9}, 0, !watchable}},
                                watchable,
                                0,
                                {}};
        const std::string html = RenderTablePage(page);
        // Every HTML-special character in the name becomes an entity.
        EXPECT_NE(html.find("<td>&lt;b&gt;&amp;&#39;&quot;"), std::string::npos) << html;
        EXPECT_EQ(html.find("(unsigned)</small></td>") != std::string::npos, watchable);
        EXPECT_EQ(html.find("href=\"/play/?watch=00ff&amp;rank=101\"") != std::string::npos,
                  watchable);
        EXPECT_EQ(html.find("href=\"/play/?race=00ff\">race") != std::string::npos, watchable);
        // Unwatchable, the word "watch" appears nowhere on the page.
        EXPECT_EQ(html.find("watch") != std::string::npos, watchable);
        EXPECT_NE(html.find("href=\"/?offset=101\">more"), std::string::npos);
        // In both passes the page carries no script.
        EXPECT_EQ(html.find("<script"), std::string::npos);
    }
    TablePage today = {
        "2026-12-14", "2026-12-14", 0, 1, {{1, "0a", {"A", 7, 2, 9}, 0, true}}, true, 0, {}};
    // On today's table the race link also carries the day, so the race is run on that day's ranked
    // run.
    EXPECT_NE(RenderTablePage(today).find("?race=0a&amp;daily=2026-12-14\">race"),
              std::string::npos)
        << "today's runs are raced on the day's ranked run";
}
