// What a host does to a running world table, on SQLite and on PostgreSQL: takes runs and names
// down and puts them back (every server sees it at once), brings an older table up to date, and
// backs the table up while runs come in and restores it, byte for byte.
#include <sqlite3.h>

#include <pqxx/pqxx>

#include "server/schema.h"
#include "server/store.h"
#include "tests/server/server_support.h"

using Json = nlohmann::json;
using namespace std::chrono_literals;

namespace {

// A world table for a test: a SQLite file in folder, or a PostgreSQL of its own there.
struct Table {
    std::unique_ptr<PostgresServer> pg;  // null for SQLite
    std::string url;                     // its --database
    fs::path secret;                     // its servers' secret
    // The secret path is set for both kinds of table. For PostgreSQL the url comes from the server
    // started in folder; otherwise it names the file db in folder.
    Table(const fs::path& folder, bool postgres) : secret(folder / "secret") {
        if (postgres) pg = std::make_unique<PostgresServer>(folder);
        url = pg ? pg->Url() : "sqlite:" + (folder / "db").string();
    }
    // Takes a url instead of using the member, so a restored copy can be opened with this table's
    // secret, as the backup test does.
    std::string Args(const std::string& url) const {
        return "--database " + url + " --secret-file '" + secret.string() + "'";
    }
    // Runs the admin subcommand as its own process against this table's database. The exit status
    // comes back and the output lands in out; tests compare it with 0 for success and with 1 for a
    // refusal.
    int Admin(const std::string& args, std::string* out) const {
        return ServerCommand(Args(url) + " admin " + args, out);
    }
};

// Folds status and body into one string, e.g. "200 {...}". Callers test substr(0, 3) for the
// status and parse substr(4) for the body. A failed request gives "no answer", which matches no
// status.
std::string Get(const ServerProcess& server, const std::string& target) {
    auto answer = server.Client().Get(target);
    return answer ? std::to_string(answer->status) + " " + answer->body : "no answer";
}

// POSTs a run with a ticket of seed 2 (daily or not): the answer's status and body.
std::string SendRun(const ServerProcess& server, const Table& table, const std::string& run,
                    bool daily = false) {
    // The ticket is dated an hour back, so its day is DayOf(NowMs() - HourMs), the day the backup
    // test asks the daily tables for.
    auto answer = server.Client().Post(
        "/api/runs?ticket=" + Mint(table.secret, 2, NowMs() - HourMs, daily), run, "text/plain");
    return answer ? std::to_string(answer->status) + " " + answer->body : "no answer";
}

// The id of a run a 201 answered.
std::string IdOf(const std::string& answer) {
    // substr(4) skips the "201 " that SendRun put in front. When the answer is an array, the first
    // element's id is taken.
    const Json json = Json::parse(answer.substr(4));
    return (json.is_array() ? json[0] : json)["id"];
}

}  // namespace

TEST(Hosting, ARemovedRunLeavesEveryServerAtOnceAndStaysRefused) {
    // Every step runs once on a SQLite file and once on a PostgreSQL database, each in its own
    // folder.
    for (const bool postgres : {false, true}) {
        TestFolder t(postgres ? "host-moderate-pg" : "host-moderate");
        Table table(t.path, postgres);
        ASSERT_TRUE(!postgres || table.pg->started);
        const std::string args = table.Args(table.url) + " --workers 1 --pace-check off";
        std::vector<std::unique_ptr<ServerProcess>> servers;
        // With SQLite only a is started, since servers.empty() holds just for the first name. With
        // PostgreSQL, a and b run on one database, so a removal made once must reach a server that
        // did not make it.
        for (const char* name : {"a", "b"})  // two servers share a PostgreSQL database
            if (postgres || servers.empty())
                servers.push_back(std::make_unique<ServerProcess>(t.path, args, "", name));
        // Every run is sent through a, and b only reads.
        const ServerProcess& a = *servers.front();
        const std::string one = SendRun(a, table, NamedRun()),
                          two = SendRun(a, table, TwoNamesRun());
        ASSERT_EQ(one.substr(0, 3), "201") << one;
        ASSERT_EQ(two.substr(0, 3), "201") << two;
        // The name comes from the first run's answer, for list and hide-name below.
        const std::string id = IdOf(one), name = Json::parse(one.substr(4))["name"];
        for (const auto& server : servers)  // kept in the answer caches
            EXPECT_NE(Get(*server, "/api/scores").find(id), std::string::npos);
        EXPECT_EQ(Get(a, "/api/runs/" + id).substr(0, 3), "200");
        std::string said;
        // The removal goes through the admin command on the database, not through any server.
        EXPECT_EQ(table.Admin("remove " + id + " --reason 'a bot played it'", &said), 0) << said;
        // The clock starts after the command returns, so the 1 s limit below covers only how long
        // the servers take to notice.
        const auto removed = std::chrono::steady_clock::now();
        for (const auto& server : servers) {
            // Both the scores API and the front page must lose the id; WaitUntil retries until
            // they do.
            EXPECT_TRUE(WaitUntil([&] {
                return Get(*server, "/api/scores").find(id) == std::string::npos &&
                       Get(*server, "/").find(id) == std::string::npos;
            }));
            // A removed run's recording answers 410, and that answer carries the reason (checked
            // below for a).
            EXPECT_EQ(Get(*server, "/api/runs/" + id).substr(0, 3), "410");
        }
        EXPECT_LT(std::chrono::steady_clock::now() - removed, 1s) << "every server at once";
        EXPECT_NE(Get(a, "/api/runs/" + id).find("a bot played it"), std::string::npos);
        // The same run with a comment line added, so its bytes differ, and sent as a daily run, is
        // still refused with 403 and the removal's reason.
        const std::string again = SendRun(a, table, NamedRun() + "# sent again\n", true);
        EXPECT_EQ(again.substr(0, 3), "403") << again;
        EXPECT_NE(again.find("a bot played it"), std::string::npos) << again;
        // list shows the removed run as tab-separated fields, the run id followed by its table
        // (world), with the removal's reason.
        EXPECT_EQ(table.Admin("list --name '" + name + "'", &said), 0);
        EXPECT_NE(said.find(id + "\tworld\t"), std::string::npos) << said;
        EXPECT_NE(said.find("removed: a bot played it"), std::string::npos) << said;
        // A hidden name goes from the table, in any case; restoring a run leaves its name hidden.
        std::string lower = name;
        // The name is lowered before hiding, so the test shows hide-name matching a name whatever
        // its case.
        for (char& c : lower) c = char(tolower(c));
        EXPECT_EQ(table.Admin("hide-name '" + lower + "'", &said), 0) << said;
        // A restore succeeds once; a second restore of the same id must exit non-zero.
        EXPECT_EQ(table.Admin("restore " + id, &said), 0) << said;
        EXPECT_NE(table.Admin("restore " + id, &said), 0) << "restored already";
        // Each server must come to a table whose total is 1 and whose first row has an empty name.
        for (const auto& server : servers)
            EXPECT_TRUE(WaitUntil([&] {
                const Json scores = Json::parse(Get(*server, "/api/scores").substr(4));
                return scores["total"] == 1 && scores["scores"][0]["name"] == "";
            })) << Get(*server, "/api/scores");
        // The restored run's recording is served again.
        EXPECT_EQ(Get(a, "/api/runs/" + id).substr(0, 3), "200");
        EXPECT_EQ(table.Admin("list", &said), 0);
        EXPECT_NE(said.find(id + "\tworld\t"), std::string::npos) << said;
        // After the restore, list shows the run under world again and marks its name hidden.
        EXPECT_NE(said.find("name hidden"), std::string::npos) << said;
    }
}

// A table of schema version 2 holding one entry: opened by this server, it is brought up to
// date, keeps its entry, and takes a removal.
TEST(Hosting, AnOlderTableIsBroughtUpToDate) {
    // Two statements in one string: a runs row and an entries row for the same run id, with the
    // name OLD in capitals, in the columns of schema version 2.
    const std::string run =
        "INSERT INTO runs VALUES ('00000000000000aa', 'x', 2, 1, '', 1, 'r');"
        "INSERT INTO entries (run_id, place, name, score, level, frames, day, submitted) "
        "VALUES ('00000000000000aa', 0, 'OLD', 99, 1, 5, '', 1)";
    for (const bool postgres : {false, true}) {
        TestFolder t("host-migrate");
        Table table(t.path, postgres);
        if (postgres) {
            ASSERT_TRUE(table.pg->started);
            pqxx::connection c(table.url);
            pqxx::work w(c);
            // PostgreSQL keeps its version in a one-row table, written by hand as 2. Only the
            // first two migrations are applied, so the store sees a version-2 database.
            w.exec("CREATE TABLE murko_schema (version INTEGER NOT NULL)");
            w.exec("INSERT INTO murko_schema VALUES (2)");
            for (int i = 0; i < 2; i++) w.exec(Migrations[i].postgres);
            w.exec(run);
            w.commit();
        } else {
            sqlite3* db = nullptr;
            sqlite3_open((t.path / "db").c_str(), &db);
            for (int i = 0; i < 2; i++) sqlite3_exec(db, Migrations[i].sqlite, 0, 0, 0);
            EXPECT_EQ(sqlite3_exec(db, (run + ";PRAGMA user_version = 2").c_str(), 0, 0, 0), 0);
            sqlite3_close(db);
        }
        std::string error;
        // Opening the store is what brings the table up to date; a failure leaves its reason in
        // error.
        std::unique_ptr<Store> store = OpenStore(table.url, &error);
        ASSERT_TRUE(store) << error;
        std::vector<ScoreRow> rows;
        int64_t total = 0;
        EXPECT_EQ(store->Scores("", 10, 0, &rows, &total), StoreOk);
        ASSERT_EQ(total, 1);
        EXPECT_EQ(rows[0].entry.name, "OLD");
        // The old entry came with no key, so it reads as unsigned.
        EXPECT_FALSE(rows[0].keySigned);
        // Its name is claimed by the first signed run under it; the key's alone until released.
        std::vector<Placing> placings;
        // Five runs under the name Old, in this order: k1 claims the name; k2 and an unsigned run
        // are refused with StoreClaimed; k1 may use it again; once the name is released, k2 takes
        // it.
        const struct {
            const char* key;  // the run's ("": unsigned)
            bool release;     // the name is released before it comes
            StoreStatus status;
        } runs[] = {{"k1", false, StoreOk},
                    {"k2", false, StoreClaimed},
                    {"", false, StoreClaimed},
                    {"k1", false, StoreOk},
                    {"k2", true, StoreOk}};
        for (const auto& r : runs) {
            // ReleaseName is called only for a row with release set; for the others the check
            // compares StoreOk with StoreOk. The release uses "old" while the runs carry "Old" and
            // the migrated entry OLD.
            EXPECT_EQ(r.release ? store->ReleaseName("old", 2) : StoreOk, StoreOk);
            // &r - runs is the row's index, so the ids run from 0000000000000100 to
            // 0000000000000104, sixteen characters like the migrated run's.
            const std::string id = "0000000000000" + std::to_string(100 + (&r - runs));
            // The run's key is r.key, empty for the unsigned row.
            NewRun run = {id, id, 2, 1, "", 2, "r", {{"Old", 9, 1, 5}}, r.key};
            EXPECT_EQ(store->AddRun(run, &placings), r.status) << id;
        }
        // Releasing a name that no one holds gives StoreNotFound.
        EXPECT_EQ(store->ReleaseName("nobody", 2), StoreNotFound);
        EXPECT_EQ(store->Scores("", 10, 0, &rows, &total), StoreOk);
        // 4 is the migrated entry plus the three runs that were not refused (rows 0, 3 and 4).
        EXPECT_EQ(total, 4);
        // Removing the migrated run by its id takes the total from 4 to 3, so migrated rows accept
        // a removal like new ones.
        EXPECT_EQ(store->RemoveRun("00000000000000aa", "old", "d", 1), StoreOk);
        EXPECT_EQ(store->Scores("", 10, 0, &rows, &total), StoreOk);
        EXPECT_EQ(total, 3);
    }
}

// A backup taken while runs come in holds some of them, each whole; one taken when they stopped,
// restored for a fresh server, answers every table, page and recording byte for byte the same.
TEST(Hosting, ABackupTakenWhileRunsComeInRestoresByteForByte) {
    // The PostgreSQL client tools are called by full path.
    const std::string bin = "/usr/lib/postgresql/15/bin/",
                      today = DayText(DayOf(NowMs() - HourMs));  // the runs' tickets' day
    for (const bool postgres : {false, true}) {
        TestFolder t("host-backup");
        Table table(t.path, postgres);
        ASSERT_TRUE(!postgres || table.pg->started);
        // The same options start the original server o and each restored server, so their answers
        // can be compared byte for byte.
        const std::string args = " --workers 2 --pace-check off";
        ServerProcess o(t.path, table.Args(table.url) + args, "", "o");
        // Three runs come before any backup, the third daily; [0] == '2' checks only for a 2xx
        // status.
        for (int i = 0; i < 3; i++) ASSERT_EQ(SendRun(o, table, NamedRun(), i == 2)[0], '2');
        std::string said;
        // PostgreSQL is dumped in pg_dump's custom format (-Fc), which pg_restore reads below.
        // SQLite goes through the admin backup command.
        auto backUp = [&](const std::string& file) {
            const std::string to = (t.path / file).string();
            EXPECT_EQ(postgres ? Shell(bin + "pg_dump -Fc -f '" + to + "' " + table.url, &said)
                               : table.Admin("backup '" + to + "'", &said),
                      0)
                << said;
        };
        // Four more runs come in on another thread, alternating between world and daily through i
        // % 2, while the first backup is taken.
        std::thread more([&] {
            for (int i = 0; i < 4; i++) SendRun(o, table, NamedRun(), i % 2);
        });
        // The pause lets some of those runs arrive before the backup, so it may hold anywhere from
        // three to seven runs.
        std::this_thread::sleep_for(300ms);
        backUp("during");
        more.join();
        // Taken after join, the after backup holds all seven runs.
        backUp("after");
        // For SQLite, restoring over the live table while o runs must exit with 1. PostgreSQL
        // skips this check because its restores go to new databases.
        EXPECT_TRUE(postgres ||
                    table.Admin("restore-from '" + (t.path / "after").string() + "'", &said) == 1)
            << "refused while a server runs: " << said;
        // Each backup is restored into a fresh database: a new SQLite file beside the backup, or a
        // new PostgreSQL database named after the file on the same server.
        for (const std::string file : {"during", "after"}) {
            const std::string from = (t.path / file).string();
            std::string url = "sqlite:" + from + ".db";
            if (postgres) {
                // The url keeps everything up to its last slash and puts the file's name as the
                // database.
                url = table.url.substr(0, table.url.rfind('/') + 1) + file;
                EXPECT_EQ(Shell(bin + "createdb -h 127.0.0.1 -p " + std::to_string(table.pg->port) +
                                    " -U murko " + file,
                                &said),
                          0)
                    << said;
            }
            EXPECT_EQ(postgres ? Shell(bin + "pg_restore -d " + url + " '" + from + "'", &said)
                               : ServerCommand(
                                     table.Args(url) + " admin restore-from '" + from + "'", &said),
                      0)
                << said;
            // A fresh server on the restored copy, with o's secret and options.
            ServerProcess r(t.path, table.Args(url) + args, "", "r-" + file);
            // The four tables and pages come first, then each listed run's recording. For the
            // during copy, i starts at 4, so only the recordings are compared, since o's tables by
            // then hold runs that the copy may lack.
            std::vector<std::string> targets = {"/api/scores", "/api/scores?daily=" + today, "/",
                                                "/?daily=" + today};
            const Json scores = Json::parse(Get(r, "/api/scores").substr(4));
            const Json daily = Json::parse(Get(r, "/api/scores?daily=" + today).substr(4));
            // The run ids come from r's own tables, so every recording r lists must match o's byte
            // for byte.
            for (const Json* table : {&scores, &daily})
                for (const Json& row : (*table)["scores"])
                    targets.push_back("/api/runs/" + row["id"].get<std::string>());
            // World and daily totals are added: 3 runs before the backups, and up to 7 with the
            // four sent later.
            const int total = scores["total"].get<int>() + daily["total"].get<int>();
            EXPECT_TRUE(total >= 3 && total <= 7) << file << ": " << total;
            for (size_t i = file == "during" ? 4 : 0; i < targets.size(); i++)
                EXPECT_EQ(Get(r, targets[i]), Get(o, targets[i])) << file << " " << targets[i];
            // Only the after copy must hold all seven.
            EXPECT_TRUE(file == "during" || total == 7) << total;
        }
    }
}

// One client past its seeds is answered 429 with Retry-After while others are served; behind the
// trusted proxy each forwarded address counts apart, and no one else's X-Forwarded-For is read.
// The numbers come on their own address in Prometheus's format, and the log tells every request
// and proof without a ticket.
TEST(Hosting, OneClientIsLimitedWhileAnotherIsServedAndAllIsCounted) {
    TestFolder t("host-limits");
    Table table(t.path, false);
    // Seeds are limited to 3 a minute and runs to 1. Only the third loopback address is a trusted
    // proxy, and the metrics get a port of their own, picked by the system through :0.
    ServerProcess s(t.path,
                    table.Args(table.url) +
                        " --seeds-per-minute 3 --runs-per-minute 1 --trusted-proxy 127.0.0.3 "
                        "--metrics-listen 127.0.0.1:0 --pace-check off --workers 1");
    // Each row sends asks seed requests from one address and expects the last answer's status. A
    // direct client is refused at its fourth ask. Through the trusted proxy, each forwarded
    // address counts apart, so the second gets its three after the first was limited. From an
    // untrusted address the header is ignored, so its two rows share one count: 3 asks, then a
    // fourth that gets 429.
    const struct {
        const char *from, *forwarded;
        int asks;
        int lastStatus;
    } cases[] = {
        {"127.0.0.1", "", 4, 429},
        {"127.0.0.2", "", 1, 201},
        {"127.0.0.3", "198.51.100.7", 4, 429},
        {"127.0.0.3", "198.51.100.8", 3, 201},
        {"127.0.0.4", "198.51.100.9", 3, 201},
        {"127.0.0.4", "198.51.100.10", 1, 429},
    };
    std::string tickets;
    for (const auto& c : cases) {
        int status = 0;
        bool retry = false;
        for (int i = 0; i < c.asks; i++) {
            httplib::Headers headers;
            if (*c.forwarded)
                headers.emplace("X-Forwarded-For", std::string("10.0.0.1, ") + c.forwarded);
            auto answer = s.Client(c.from).Post("/api/seeds", headers, "", "text/plain");
            ASSERT_TRUE(answer);
            // Every answer's body is kept, so the log can be searched for the tickets handed out.
            tickets += answer->body;
            status = answer->status;
            // Only the last ask's status and Retry-After are checked.
            retry = answer->has_header("Retry-After");
        }
        EXPECT_EQ(status, c.lastStatus) << c.from << " " << c.forwarded;
        EXPECT_EQ(retry, c.lastStatus == 429);
    }
    // This ticket is minted here, not asked for; runs are limited by their own count of 1 a
    // minute.
    const std::string ticket = Mint(table.secret, 2, NowMs() - HourMs);
    EXPECT_EQ(s.Send(ticket, NamedRun()), 201);
    EXPECT_EQ(s.Send(ticket, NamedRun()), 429) << "a second run within the minute";
    EXPECT_TRUE(WaitUntil([&] {  // told once the answer is written
        return ReadFile(s.log).find(" POST /api/runs 429 ") != std::string::npos;
    }));
    const std::string log = ReadFile(s.log);
    const size_t at = log.find("metrics on http://127.0.0.1:");
    ASSERT_NE(at, std::string::npos) << log;
    httplib::Client metrics("127.0.0.1", std::stoi(log.substr(at + 28)));
    auto numbers = metrics.Get("/metrics");
    ASSERT_TRUE(numbers && numbers->status == 200);
    // The three seed 429s are the fourth asks of the direct client, of the first forwarded address
    // and of the untrusted address. The run refused within the minute is the one limited refusal.
    for (const char* line :
         {"murko_http_requests_total{route=\"/api/seeds\",status=\"429\"} 3",
          "murko_runs_proven_total 1", "murko_runs_refused_total{reason=\"limited\"} 1",
          "murko_replay_duration_seconds_count 1", "murko_build_info{version="})
        EXPECT_NE(numbers->body.find(line), std::string::npos) << line << "\n" << numbers->body;
    // The main port answers /metrics with 404.
    EXPECT_EQ(s.Client().Get("/metrics")->status, 404) << "not on the main address";
    // The trusted proxy's refusal is logged under the forwarded address, the untrusted one's under
    // the connection's own address.
    for (const char* line :
         {" 198.51.100.7 POST /api/seeds 429 ", " 127.0.0.4 POST /api/seeds 429 ", " proof: run ",
          " POST /api/runs 429 "})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // Each "ticket":" found moves from past its 10 characters; the ticket's first 40 characters
    // must not appear in the log.
    for (size_t from = 0; (from = tickets.find("\"ticket\":\"", from)) != std::string::npos;)
        EXPECT_EQ(log.find(tickets.substr(from += 10, 40)), std::string::npos);
    EXPECT_EQ(log.find(ticket.substr(0, 40)), std::string::npos);
    // Without promtool the test ends skipped, and the checks above have already counted.
    if (system("command -v promtool >/dev/null") != 0)
        GTEST_SKIP() << "promtool is missing (scripts/setup.sh test installs prometheus)";
    // promtool reads the metrics from a file given on its standard input.
    t.Write("metrics.txt", numbers->body);
    std::string said;
    EXPECT_EQ(Shell("promtool check metrics < '" + (t.path / "metrics.txt").string() + "'", &said),
              0)
        << said;
}

// dist/'s nginx site in front of a server, with a certificate openssl made for 127.0.0.1: a run
// played through https:// (a seed, the run, the table, the page, the recording) over HTTP/2 or
// 1.1, the player's address passed on, the web edition's files with their cache lifetimes.
TEST(Hosting, ARunIsPlayedThroughNginxOverTls) {
    if (system("command -v nginx >/dev/null && command -v openssl >/dev/null") != 0)
        GTEST_SKIP() << "nginx or openssl is missing (scripts/setup.sh test installs them)";
    TestFolder t("host-tls");
    fs::permissions(t.path, fs::perms::all);  // nginx's workers read the site as another user
    const std::string p = t.path.string();
    std::string said;
    // A self-signed certificate valid for one day, with the IP in subjectAltName, so the client's
    // check of the loopback address passes.
    ASSERT_EQ(Shell("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                    "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
                        p + "/key' -out '" + p + "/cert'",
                    &said),
              0)
        << said;
    // A small web edition: index.html and a file with a hash in its name, for the two cache
    // lifetimes checked below.
    fs::create_directories(t.path / "site");
    t.Write("site/index.html", "<!doctype html><title>Murko-Dog</title>\n");
    t.Write("site/game.0123abcd.js", "// hashed\n");
    Table table(t.path, false);
    // The server trusts the local nginx as its proxy, so the player's address comes from the
    // forwarded header.
    ServerProcess s(t.path, table.Args(table.url) + " --trusted-proxy 127.0.0.1 --pace-check off");
    // Two free ports, one for TLS and one for plain HTTP, which only redirects.
    const int tls = PostgresServer::FreePort(), plain = PostgresServer::FreePort();
    std::string site = ReadFile(MURKO_SOURCE_DIR "/dist/murko-server.nginx.conf");
    // The edits point the shipped site at this test: the IPv6 listens are dropped, the ports move
    // to the free ones on loopback, the certificate paths go to the ones made above, the upstream
    // to this server's port, and the web root to site/.
    const std::pair<std::string, std::string> edits[] = {
        {"listen [::]:80;", ""},
        {"listen [::]:443 ssl http2;", ""},
        {"listen 80;", "listen 127.0.0.1:" + std::to_string(plain) + ";"},
        {"listen 443 ssl", "listen 127.0.0.1:" + std::to_string(tls) + " ssl"},
        {"/etc/letsencrypt/live/scores.example.org/fullchain.pem", p + "/cert"},
        {"/etc/letsencrypt/live/scores.example.org/privkey.pem", p + "/key"},
        {"127.0.0.1:8080", "127.0.0.1:" + std::to_string(s.port)},
        {"/srv/murko/play/", p + "/site/"},
    };
    // The search restarts at the front after each replacement, so every occurrence is changed.
    for (const auto& [from, to] : edits)
        for (size_t at; (at = site.find(from)) != std::string::npos;)
            site.replace(at, from.size(), to);
    std::string temp;
    // nginx's temp directories go under the test folder, so it writes nowhere else.
    for (const char* kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
        temp += std::string(kind) + "_temp_path " + p + "/" + kind + ";\n";
    // The site is written to sit inside an http block, so it is wrapped in a minimal main config
    // with its pid and error log in the folder.
    t.Write("nginx.conf", "pid " + p + "/nginx.pid;\nerror_log " + p +
                              "/error.log;\nevents {}\nhttp {\ninclude /etc/nginx/mime.types;\n"
                              "access_log off;\n" +
                              temp + site + "}\n");
    // -p makes the folder nginx's prefix, and -e sends startup errors to the folder's log.
    const std::string nginx =
        "nginx -e '" + p + "/error.log' -p '" + p + "' -c '" + p + "/nginx.conf'";
    ASSERT_EQ(Shell(nginx, &said), 0) << said << ReadFile(t.path / "error.log");
    // Stops nginx when the test leaves, after a failed ASSERT too, since the destructor runs as
    // the scope unwinds.
    struct Stop {
        std::string command;
        ~Stop() { std::system((command + " -s stop").c_str()); }
    } stop{nginx};
    // The client trusts only the certificate made above and checks it.
    httplib::SSLClient client("127.0.0.1", tls);
    client.set_ca_cert_path((p + "/cert").c_str());
    client.enable_server_certificate_verification(true);
    client.set_socket_options(BindTo("127.0.0.2"));  // another player's address than nginx's
    auto seed = client.Post("/api/seeds", "", "text/plain");
    ASSERT_TRUE(seed) << httplib::to_string(seed.error()) << ReadFile(t.path / "error.log");
    EXPECT_EQ(seed->status, 201);
    EXPECT_TRUE(Json::parse(seed->body).contains("ticket"));
    // This ticket is minted at the current time, not an hour back.
    auto run =
        client.Post("/api/runs?ticket=" + Mint(table.secret, 2, NowMs()), NamedRun(), "text/plain");
    ASSERT_EQ(run->status, 201) << run->body;
    const std::string id = Json::parse(run->body)["id"];
    EXPECT_NE(client.Get("/api/scores")->body.find(id), std::string::npos);
    EXPECT_NE(client.Get("/")->body.find("A@ #"), std::string::npos);
    // The recording comes back through nginx byte for byte as sent.
    EXPECT_EQ(client.Get("/api/runs/" + id)->body, NamedRun());
    // /metrics is not reachable through the site either.
    EXPECT_EQ(client.Get("/metrics")->status, 404);
    auto page = client.Get("/play/");
    // index.html is served no-cache and the hashed file immutable, so a new edition shows at once
    // while its files stay cached.
    EXPECT_EQ(page->body, t["site/index.html"]);
    EXPECT_EQ(page->get_header_value("Cache-Control"), "no-cache");
    EXPECT_NE(
        client.Get("/play/game.0123abcd.js")->get_header_value("Cache-Control").find("immutable"),
        std::string::npos);
    // The plain port answers every path with a 301.
    auto redirect = httplib::Client("127.0.0.1", plain).Get("/api/scores");
    ASSERT_TRUE(redirect);
    EXPECT_EQ(redirect->status, 301);
    // httplib's client speaks HTTP/1.1, so HTTP/2 is checked through openssl's ALPN negotiation
    // instead.
    EXPECT_EQ(
        Shell("openssl s_client -connect 127.0.0.1:" + std::to_string(tls) + " -alpn h2 </dev/null",
              &said),
        0);
    EXPECT_NE(said.find("ALPN protocol: h2"), std::string::npos) << said;
    // The server's log must show the client's bound address, passed on by nginx, not nginx's own.
    EXPECT_TRUE(WaitUntil([&] {
        return ReadFile(s.log).find(" 127.0.0.2 POST /api/runs 201 ") != std::string::npos;
    })) << ReadFile(s.log);
}

// The service's unit, run from this build, proves a run: its replays play in its sandbox. Where
// systemd runs.
TEST(Hosting, TheServiceSandboxLetsTheReplaysPlay) {
    std::string said;
    // The output's first word decides: running or degraded means systemd manages services here.
    Shell("systemctl is-system-running", &said);
    if (said.rfind("running", 0) != 0 && said.rfind("degraded", 0) != 0)
        GTEST_SKIP() << "systemd does not run here (" << said.substr(0, said.find('\n'))
                     << "): the sandboxed service could not be started";
    // The unit and its state directory are named after this process's id, so runs of the test do
    // not collide.
    const std::string name = "murko-test-" + std::to_string(getpid()), state = "/var/lib/" + name;
    const int port = PostgresServer::FreePort();
    std::string unit = ReadFile(MURKO_SOURCE_DIR "/dist/murko-server.service");
    // The unit's command becomes this build's executable with its own port and a database and
    // secret in the state directory. StateDirectory is renamed to match.
    const std::pair<std::string, std::string> edits[] = {
        {"/usr/games/murko-server --config /etc/murko-server.conf",
         MURKO_SERVER_EXECUTABLE " --config none --listen 127.0.0.1:" + std::to_string(port) +
             " --database sqlite:" + state + "/db --secret-file " + state +
             "/secret --pace-check off"},
        {"StateDirectory=murko-server", "StateDirectory=" + name}};
    // Only the first occurrence of each pattern is replaced.
    for (const auto& [from, to] : edits) unit.replace(unit.find(from), from.size(), to);
    // Units under /run/systemd/system are found by daemon-reload and last until reboot.
    const fs::path file = "/run/systemd/system/" + name + ".service";
    std::ofstream(file) << unit;
    // Stops the unit and removes its file as the test leaves, after a failed ASSERT too.
    struct Stop {
        std::string name;
        fs::path file;
        ~Stop() {
            std::system(("systemctl stop " + name).c_str());
            fs::remove(file);
        }
    } stop{name, file};
    ASSERT_EQ(Shell("systemctl daemon-reload && systemctl start " + name, &said), 0) << said;
    httplib::Client client("127.0.0.1", port);
    // Waits until the service answers at all.
    EXPECT_TRUE(WaitUntil([&] { return client.Get("/healthz") != nullptr; }));
    // Minting reads the secret file named on the service's command line.
    auto run = client.Post("/api/runs?ticket=" + Mint(state + "/secret", 2, NowMs()), NamedRun(),
                           "text/plain");
    ASSERT_TRUE(run);
    EXPECT_EQ(run->status, 201) << run->body;
}
