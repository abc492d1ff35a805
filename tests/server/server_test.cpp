// murko-server as a process: its secret and its defaults, a kill -9 while runs come in (and the
// replays it left, removed by the next start), a full queue, a killed replay and a stop while
// replays run, and one PostgreSQL shared by two servers, stopped and started again.
#include <sqlite3.h>

#include <mutex>
#include <set>

#include "tests/server/server_support.h"

using Json = nlohmann::json;
using namespace std::chrono_literals;

TEST(Server, MakesItsSecretForItsUserAloneAndRefusesOneOthersMayRead) {
    TestFolder t("server-start");
    // With no --secret-file or --database given, the server makes both under XDG_DATA_HOME/murko,
    // which here is the test folder, as the checks after the block expect.
    const std::string env = "XDG_DATA_HOME='" + t.path.string() + "'";
    {
        // The block ends before the secret is touched, so the destructor's SIGTERM has stopped
        // this server before its file is read and changed.
        ServerProcess server(t.path, "", env);
        ASSERT_GT(server.port, 0) << ReadFile(server.log);
        EXPECT_EQ(server.Client().Get("/healthz")->body, "ok\n");
    }
    const fs::path secret = t.path / "murko" / "murko-server.secret";
    EXPECT_EQ(fs::status(secret).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(fs::exists(t.path / "murko" / "murko-scores.db"));
    // Adding group read alone is enough for the next start to refuse: it never logs a listening
    // address, so its port stays 0, and its log carries the chmod hint.
    fs::permissions(secret, fs::perms::group_read, fs::perm_options::add);
    ServerProcess refused(t.path, "", env, "refused");
    EXPECT_EQ(refused.port, 0);
    EXPECT_NE(ReadFile(refused.log).find("read by others (chmod 600 it)"), std::string::npos);
}

TEST(Server, EveryRunThatGotA201IsInTheTableAfterAKill) {
    TestFolder t("server-kill");
    const fs::path secret = t.path / "secret", db = t.path / "db";
    // Two workers and the pace check off, so a ticket minted this instant is judged by its replay
    // alone.
    const std::string args = "--database 'sqlite:" + db.string() + "' --secret-file '" +
                             secret.string() + "' --workers 2 --pace-check off";
    std::mutex mutex;
    std::vector<std::string> accepted;
    {
        ServerProcess server(t.path, args);
        ASSERT_GT(server.port, 0) << ReadFile(server.log);
        std::vector<std::thread> senders;
        for (int i = 0; i < 4; i++)
            senders.emplace_back([&, i] {
                httplib::Client client = server.Client("127.0.0." + std::to_string(i + 2));
                for (int run = 0; run < 40; run++) {
                    auto answer = client.Post("/api/runs?ticket=" + Mint(secret, 2, NowMs()),
                                              NamedRun(), "text/plain");
                    if (!answer) return;        // the server is gone
                    client.Get("/api/scores");  // answers kept in memory meanwhile
                    std::lock_guard<std::mutex> lock(mutex);
                    // Only ids answered 201 are kept; each must still be listed after the kill,
                    // even one answered just before it.
                    if (answer->status == 201) accepted.push_back(Json::parse(answer->body)["id"]);
                }
            });
        // Waiting for six accepted runs makes the kill land while the senders are still posting.
        EXPECT_TRUE(WaitUntil([&] {
            std::lock_guard<std::mutex> lock(mutex);
            return accepted.size() >= 6;
        }));
        // SIGKILL gives the server no chance to finish its work; each sender then gets no answer
        // and returns, so the joins end.
        server.Stop(SIGKILL);
        for (std::thread& sender : senders) sender.join();
    }
    const auto replayFolders = [&] {  // murko-server-* in its TMPDIR
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(t.path))
            if (entry.path().filename().string().rfind("murko-server-", 0) == 0)
                names.insert(entry.path().filename());
        return names;
    };
    // The killed server's replay folder is left behind. A copy of it, reached through a symlink
    // named like a replay folder, checks that the next starts remove stale folders but neither
    // remove the link nor empty the copy.
    const std::string killed = *replayFolders().begin();  // a link to a copy of it stays
    fs::copy(t.path / killed, t.path / "copy",
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    fs::create_directory_symlink(t.path / "copy", t.path / "murko-server-link");
    // Two servers start on the same TMPDIR; neither may remove the other's live folder, so three
    // entries remain: their two folders and the link.
    ServerProcess again(t.path, args, "", "again"), third(t.path, args, "", "third");
    EXPECT_EQ(replayFolders().count(killed), 0u) << "the killed server's replays are left";
    EXPECT_EQ(replayFolders().size(), 3u) << "a live server's replays or the link are gone";
    EXPECT_FALSE(fs::is_empty(t.path / "copy"));
    // A limit of 1000 lies above the 4 × 40 = 160 runs the senders could post, so every accepted
    // id can appear in one page.
    const Json table = Json::parse(again.Client().Get("/api/scores?limit=1000")->body);
    std::set<std::string> listed;
    for (const Json& row : table["scores"]) listed.insert(row["id"]);
    for (const std::string& id : accepted) EXPECT_EQ(listed.count(id), 1u) << id;
    sqlite3* check = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &check), SQLITE_OK);
    // The first column of the query's first row, or -1 when the step yields no row.
    auto count = [&](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(check, sql, -1, &statement, nullptr);
        int64_t n = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
        sqlite3_finalize(statement);
        return n;
    };
    // No stored run lacks its entry, and the runs table holds exactly the runs the scores list
    // shows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM runs WHERE id NOT IN (SELECT run_id FROM entries)"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM runs"), int64_t(listed.size()));
    sqlite3_close(check);
}

TEST(Server, AFullQueueAnswers429AtOnceAndAStoppedReplay503) {
    TestFolder t("server-queue");
    const fs::path secret = t.path / "secret";
    const std::string args = "--database 'sqlite:" + (t.path / "db").string() +
                             "' --secret-file '" + secret.string() +
                             "' --workers 1 --queue 1 --pace-check off --trust-proxy on";
    ServerProcess server(t.path, args);
    ASSERT_GT(server.port, 0) << ReadFile(server.log);
    // An input at frame 1999000 keeps the replay playing far past the test's waits, until it is
    // killed. first is sent again after the restart.
    const std::string endless = NamedRun() + "1999000 up a\n", first = Mint(secret, 2, NowMs());
    int statuses[3] = {};
    std::thread a([&] { statuses[0] = server.Send(first, endless); });
    // a's replay is the server's only child before b is sent, so b is the run that queues.
    ASSERT_TRUE(WaitUntil([&] { return server.Replays().size() == 1; }));
    const pid_t replayA = server.Replays()[0];
    std::thread b([&] { statuses[1] = server.Send(Mint(secret, 2, NowMs()), endless); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // b waits in the queue
    // Beyond descriptors 0 to 2, the replay may hold only paths in the server's murko-server-
    // folders or under MURKO_BINARY_DIR; gone covers a descriptor closed between listing and
    // reading it.
    std::error_code gone;  // a replay holds its stdio, its own files and the game's data alone
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(replayA) + "/fd")) {
        const std::string held = fs::read_symlink(fd, gone).string();
        EXPECT_TRUE(gone || std::stoi(fd.path().filename()) <= 2 ||
                    held.rfind((t.path / "murko-server-").string(), 0) == 0 ||
                    held.rfind(MURKO_BINARY_DIR "/", 0) == 0)
            << "a replay holds " << held;
    }
    // With the worker busy and the queue full, a run from another address is answered 429 within 2
    // s, not after waiting.
    const auto start = std::chrono::steady_clock::now();
    auto full = server.Client("127.0.0.2")
                    .Post("/api/runs?ticket=" + Mint(secret, 2, NowMs()), endless, "text/plain");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(full->status, 429);
    EXPECT_NE(full->body.find("as many runs as it can"), std::string::npos) << full->body;
    EXPECT_TRUE(full->has_header("Retry-After"));
    auto third = server.Client().Post("/api/runs?ticket=" + Mint(secret, 2, NowMs()), endless,
                                      "text/plain");  // a client's own third run
    EXPECT_NE(third->body.find("this address has 2 runs"), std::string::npos) << third->body;
    EXPECT_TRUE(third->has_header("Retry-After"));
    auto proxied = server.Client().Post("/api/runs?ticket=" + Mint(secret, 2, NowMs()),
                                        {{"X-Forwarded-For", "127.0.0.1, 198.51.100.7"}}, endless,
                                        "text/plain");  // a player behind a proxy of ours
    EXPECT_NE(proxied->body.find("as many runs as it can"), std::string::npos) << proxied->body;
    // Killing a's replay answers a with 503 and frees the worker, so b leaves the queue and plays.
    kill(replayA, SIGKILL);
    a.join();
    EXPECT_EQ(statuses[0], 503);
    ASSERT_TRUE(WaitUntil([&] { return server.Replays().size() == 1; }));  // b plays
    const std::string queued = Mint(secret, 2, NowMs());
    // c fills the queue again, so the stop meets one replay playing and one run waiting.
    std::thread c([&] { statuses[2] = server.Send(queued, endless); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // c waits in the queue
    const auto stop = std::chrono::steady_clock::now();
    // A bare SIGTERM lets the stop be timed: the server must end within 10 s although b's replay
    // would not end by itself. The SIGKILL that follows acts only if it is still running.
    kill(server.pid, SIGTERM);
    EXPECT_TRUE(WaitUntil([&] { return server.Ended(); }));
    EXPECT_LT(std::chrono::steady_clock::now() - stop, std::chrono::seconds(10));
    server.Stop(SIGKILL);
    b.join();
    c.join();
    EXPECT_EQ(statuses[1], 503);
    EXPECT_EQ(statuses[2], 503);
    // A restart on the same database accepts first, whose replay was killed, and queued, which was
    // never played: neither ticket was spent.
    ServerProcess again(t.path, args, "", "again");
    EXPECT_EQ(again.Send(first, NamedRun()), 201) << "a run whose replay was killed may be sent";
    EXPECT_EQ(again.Send(queued, NamedRun()), 201)
        << "... and one the stopping server did not play";
}

TEST(Server, ACopyOfARunSentWhileItIsReplayedWaitsForItsVerdict) {
    TestFolder t("server-copies");
    const fs::path secret = t.path / "secret";
    ServerProcess server(t.path, "--database 'sqlite:" + (t.path / "db").string() +
                                     "' --secret-file '" + secret.string() +
                                     "' --workers 2 --pace-check off");
    ASSERT_GT(server.port, 0) << ReadFile(server.log);
    // The 60000 line makes the first copy's replay last about a second. The later copy is the
    // valid named run in both cases, yet it gets the first copy's verdict: 409 after a 201, 422
    // after a 422.
    const struct {
        std::string run;   // the first copy's, replayed for a second or so
        int first, later;  // its answer, and that of a copy sent while it is replayed
    } cases[] = {
        {NamedRun() + "60000 up a\n", 201, 409},
        {NamelessRun() + "60000 up a\n", 422, 422},
    };
    for (const auto& c : cases) {
        const std::string ticket = Mint(secret, 2, NowMs());
        int first = 0;
        std::thread slow([&] { first = server.Send(ticket, c.run); });
        EXPECT_TRUE(WaitUntil([&] { return server.Replays().size() == 1; }));
        // Sent while the first copy is still replaying, the same ticket's second post waits for
        // that copy's verdict.
        EXPECT_EQ(server.Send(ticket, NamedRun()), c.later);
        slow.join();
        EXPECT_EQ(first, c.first);
    }
}

TEST(Postgres, TwoServersShareOneDatabaseAndOutliveItsRestart) {
    TestFolder t("server-pg");
    PostgresServer pg(t.path);
    ASSERT_TRUE(pg.started);
    const fs::path secret = t.path / "secret";
    const std::string args = "--database " + pg.Url() + " --secret-file '" + secret.string() +
                             "' --workers 1 --pace-check off";
    ServerProcess a(t.path, args, "", "a"), b(t.path, args, "", "b");
    ASSERT_TRUE(a.port && b.port) << ReadFile(a.log) << ReadFile(b.log);
    // Both servers name the same daily seed.
    EXPECT_EQ(Json::parse(a.Client().Get("/api/daily")->body)["seed"],
              Json::parse(b.Client().Get("/api/daily")->body)["seed"]);
    // A ticket issued by a is redeemed at b. Its recording quits at frame 9, so b refuses it for
    // reaching no name entry, not for its ticket.
    const Json seed = Json::parse(a.Client().Post("/api/seeds", "", "text/plain")->body);
    const std::string ticket = seed["ticket"];
    auto redeemed = b.Client().Post("/api/runs?ticket=" + ticket,
                                    "murko-recording 2\nseed " + seed["seed"].dump() + "\n9 quit\n",
                                    "text/plain");
    EXPECT_NE(redeemed->body.find("reached no name entry"), std::string::npos) << redeemed->body;
    // Once refused at b, the ticket is spent at a as well: the valid named run sent to a with it
    // is answered 422 too.
    const std::string refused = Mint(secret, 2, NowMs());  // spent on both servers by its refusal
    EXPECT_EQ(b.Send(refused, NamelessRun()), 422);
    EXPECT_EQ(a.Send(refused, NamedRun()), 422);
    auto total = [](ServerProcess& server) {
        return Json::parse(server.Client().Get("/api/scores")->body)["total"].get<int>();
    };
    EXPECT_EQ(total(a) + total(b), 0);                  // both keep their empty table
    // Sent to both servers at once, the same ticket is stored once: one server answers 201 and the
    // other 409.
    const std::string both = Mint(secret, 2, NowMs());  // the same run sent to both at once
    int statuses[2] = {};
    std::thread toA([&] { statuses[0] = a.Send(both, NamedRun()); });
    statuses[1] = b.Send(both, NamedRun());
    toA.join();
    const auto stored = std::chrono::steady_clock::now();
    EXPECT_EQ(std::multiset<int>(statuses, statuses + 2), std::multiset<int>({201, 409}));
    // Both servers' tables must list the stored run, each counting 1, within a second.
    while (total(a) + total(b) < 2 && std::chrono::steady_clock::now() - stored < 2s)
        std::this_thread::sleep_for(10ms);
    EXPECT_LT(std::chrono::steady_clock::now() - stored, 1s) << "the other server's table";
    EXPECT_EQ(total(a) + total(b), 2);
    // With PostgreSQL stopped, a query a has not read before answers 503 with Retry-After. The
    // scores read earlier still answer 200 from memory, and b's health check answers 503.
    pg.Control("stop -m fast");
    auto away = a.Client().Get("/api/scores?limit=7");
    EXPECT_EQ(away->status, 503);
    EXPECT_TRUE(away->has_header("Retry-After"));
    EXPECT_EQ(a.Client().Get("/api/scores")->status, 200) << "a table read before is kept";
    EXPECT_EQ(b.Client().Get("/healthz")->status, 503);
    // After the restart, a's reads come back within 30 s, and b still lists the one stored run.
    pg.Control("start");
    EXPECT_TRUE(WaitUntil([&] { return a.Client().Get("/api/scores")->status == 200; }));
    EXPECT_EQ(Json::parse(b.Client().Get("/api/scores")->body)["total"], 1);
}
