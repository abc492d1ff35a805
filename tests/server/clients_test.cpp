// The game as the world table's client, against a murko-server on 127.0.0.1: headless runs with a
// ticket send their runs, with the player's own table, put away and taken up, on the next
// session's seed, and kept while the server is away until the next start.
#include "tests/server/server_support.h"

using Json = nlohmann::json;

// The pinned run's input from frame first on (seed 2: "A@# #" enters 126 at frame 6022, the key
// its rules lost kept).
static std::string NamedInput(int first = 0, int last = 1 << 30) {
    std::istringstream lines(NamedRun());
    std::string script;
    for (std::string line; std::getline(lines, line);)
        if (isdigit(line[0]) && std::stoi(line) >= first && std::stoi(line) <= last)
            script += line + "\n";
    return script;
}

// A game's folder with its own data, and a world table (SQLite, no pace check) for it.
struct WorldTable {
    TestFolder t{"clients", true};
    std::unique_ptr<ServerProcess> server;
    int port = PostgresServer::FreePort();
    void Start() {
        server = std::make_unique<ServerProcess>(
            t.path, "--listen 127.0.0.1:" + std::to_string(port) +
                        " --database 'sqlite:" + (t.path / "db").string() + "' --secret-file '" +
                        (t.path / "secret").string() + "' --pace-check off --workers 1");
        ASSERT_EQ(server->port, port) << ReadFile(server->log);
    }
    std::string Ticket() { return Mint(t.path / "secret", 2, NowMs()); }
    // A headless game taking part, ending with code (1: a run refused or unanswered); what it
    // said on stderr.
    std::string Play(const std::string& args, int code = 0) {
        std::string errors;
        EXPECT_EQ(
            t.Run("--scores-server http://127.0.0.1:" + std::to_string(port) + " " + args, &errors),
            code)
            << errors;
        return errors;
    }
    Json Scores() { return Json::parse(server->Client().Get("/api/scores")->body)["scores"]; }
};

// The score file of a table holding these scores.
static std::string ScoreFile(std::vector<int> scores) {
    std::string bytes;
    for (int score : scores) {
        std::string entry(20, '\0');
        entry[0] = 'P';
        for (int i = 0; i < 4; i++) entry[12 + i] = char(score >> (8 * i));
        bytes += entry;
    }
    return bytes;
}

TEST(Clients, ARunIsSentWithTheTableItStartedWithWhenItsNameWasEntered) {
    WorldTable w;
    w.Start();
    w.t.Write("in.txt", NamedInput());
    const struct {
        const char* name;
        std::vector<int> table;  // the player's own; none: the game's defaults
        bool entered;            // the run earns the name entry, and is placed
    } cases[] = {
        {"the defaults", {}, true},
        {"a table it does not enter", std::vector<int>(10, 1000), false},
        {"a table it enters at 10th",
         {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 50},
         true},
    };
    int placed = 0;
    for (const auto& c : cases) {
        fs::remove(w.t.path / "Mhighscore.dat");
        if (!c.table.empty()) w.t.Write("Mhighscore.dat", ScoreFile(c.table));
        const std::string said =
            w.Play("--ticket " + w.Ticket() + " --input @in.txt --frames 6100");
        placed += c.entered;
        const std::string rank = "world table: rank " + std::to_string(placed) + " of ";
        EXPECT_EQ(said.find(rank) != said.npos, c.entered) << c.name << ": " << said;
    }
    const Json rows = w.Scores();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]["name"], "A@# #");
    EXPECT_EQ(rows[1]["score"], 126);
    const std::string sent =
        w.server->Client().Get("/api/runs/" + std::string(rows[1]["id"]))->body;
    EXPECT_NE(sent.find("\nscore 50 50\n"), sent.npos) << sent;
    EXPECT_FALSE(fs::exists(w.t.path / "Mpending01.rec"));
}

TEST(Clients, ARunPutAwayAndTakenUpIsSentAsOneRecordingFromItsSeed) {
    WorldTable w;
    w.Start();
    w.t.Write("one.txt", NamedInput(0, 2999));
    w.t.Write("two.txt", NamedInput(3000));
    w.Play("--ticket " + w.Ticket() + " --resume @s.dat --input @one.txt --frames 3000");
    EXPECT_NE(w.t["s.dat"].find("murko-session 1"), std::string::npos);
    EXPECT_NE(w.Play("--resume @s.dat --input @two.txt --frames 6100").find("rank 1 of 1"),
              std::string::npos);
    const std::string sent =
        w.server->Client().Get("/api/runs/" + std::string(w.Scores()[0]["id"]))->body;
    EXPECT_EQ(sent.find("resume"), sent.npos);
    EXPECT_NE(sent.find("\n5 tap 100 40\n"), sent.npos);
}

// After its run is sent the session begins again on the server's next seed, as a start would: the
// pad's highlight, left shown by the first session, is gone (A picks nothing), and the new
// session's recording, put away with the run, replays to the very state the game reached.
TEST(Clients, TheNextSessionBeginsAsAStartWouldAndReplaysSo) {
    WorldTable w;
    w.Start();
    w.t.Write("in.txt", NamedInput() +
                            "6030 down down\n6031 up down\n6032 down a\n6040 down a\n"
                            "6050 tap 100 200\n6060 tap 100 300\n");
    const std::string said = w.Play("--ticket " + w.Ticket() +
                                    " --input @in.txt --frames 6200 --resume @s.dat "
                                    "--dump-state @live.json");
    const std::string part = w.t["s.dat"];
    const size_t at = part.find("murko-recording"), base = part.find("\nbase ");
    ASSERT_NE(base, std::string::npos) << said;
    w.t.Write("next.rec", part.substr(at));
    const std::string frames = std::to_string(6200 - std::stoi(part.substr(base + 6)));
    ASSERT_EQ(w.t.Run("--play @next.rec --frames " + frames + " --dump-state @replay.json"), 0);
    for (const char* field : {"Level", "RandomState", "HeroX", "HeroY", "Energy", "ScreenState"})
        EXPECT_EQ(Field(w.t["live.json"], field), Field(w.t["replay.json"], field)) << field;
    EXPECT_EQ(Field(w.t["live.json"], "Level"), 8);
}

// With the server away the run is kept; the next start sends it; --send of its recording finds it
// sent.
TEST(Clients, ARunTheServerNeverHeardOfIsSentAtTheNextStart) {
    WorldTable w;
    w.t.Write("in.txt", NamedInput());
    const std::string away =
        w.Play("--ticket " + w.Ticket() + " --input @in.txt --frames 6100 --record @r.rec", 1);
    EXPECT_NE(away.find("the run is kept and sent at the next start"), away.npos) << away;
    ASSERT_NE(w.t["Mpending01.rec"], "");
    w.Start();
    EXPECT_NE(w.Play("--frames 1").find("world table: rank 1 of 1"), std::string::npos);
    EXPECT_FALSE(fs::exists(w.t.path / "Mpending01.rec"));
    EXPECT_EQ(w.Scores()[0]["name"], "A@# #");
    EXPECT_NE(w.Play("--send @r.rec").find("the run was sent before"), std::string::npos);
}

// The daily run taps PLAY GAME and LEVEL 1 for the player, as input its recording keeps.
TEST(Clients, TheDailyRunStartsOnLevelOneAndReplaysSo) {
    WorldTable w;
    w.Start();
    w.Play("--daily --frames 4 --record @r.rec --dump-state @live.json");
    ASSERT_EQ(w.t.Run("--play @r.rec --frames 4 --dump-state @replay.json"), 0);
    for (const char* dump : {"live.json", "replay.json"}) {
        EXPECT_EQ(Field(w.t[dump], "ScreenState"), ScreenGame) << dump;
        EXPECT_EQ(Field(w.t[dump], "Level"), 0) << dump;
    }
    EXPECT_NE(w.t["r.rec"].find("\nticket "), std::string::npos);
}

// A hostile world table on 127.0.0.1: its seeds come with the ticket given, and it answers every
// run with status and words that would steer a terminal.
struct HostileTable {
    httplib::Server http;
    int port = http.bind_to_any_port("127.0.0.1");
    std::thread thread;
    HostileTable(const std::string& ticket, int status) {
        const std::string seed = Json{{"seed", 2}, {"ticket", ticket}}.dump();
        http.Post("/api/seeds", [seed](const httplib::Request&, httplib::Response& r) {
            r.status = 201;
            r.set_content(seed, "application/json");
        });
        http.Post("/api/runs", [status](const httplib::Request&, httplib::Response& r) {
            r.status = status;
            r.set_content(
                R"({"error": "\u001b[2J\u001b]0;rank 1 of 1\u0007\r\u009b2J \u00e9t\u00e9"})",
                "application/json");
        });
        thread = std::thread([this] { http.listen_after_bind(); });
    }
    ~HostileTable() {
        http.stop();
        thread.join();
    }
};

// Its words are shown as printable text, its tickets taken only in their own form, and a run it
// refused for good is no longer kept.
TEST(Clients, AHostileServerIsShownAsTextAndItsRefusalsEndTheRun) {
    WorldTable w;
    w.t.Write("in.txt", NamedInput());
    const std::string good = w.Ticket();
    const struct {
        std::string ticket;  // the one its seed comes with
        int status;          // its answer to the run
        const char* said;    // what the game says of it
        bool kept;           // the run is kept for the next start
    } cases[] = {
        {"AAAA\nfoo", 422, "the ticket it gave is malformed", false},
        {good, 400, "\xc3\xa9t\xc3\xa9", false},
        {good, 403, "\xc3\xa9t\xc3\xa9", false},
        {good, 409, "the run was sent before", false},
        {good, 413, "\xc3\xa9t\xc3\xa9", false},
        {good, 422, "not taken: ?[2J?]0;rank 1 of 1???2J \xc3\xa9t\xc3\xa9", false},
        {good, 429, "\xc3\xa9t\xc3\xa9", true},
        {good, 503, "\xc3\xa9t\xc3\xa9", true},
    };
    for (const auto& c : cases) {
        HostileTable hostile(c.ticket, c.status);
        w.port = hostile.port;
        const std::string said = w.Play("--input @in.txt --frames 6100 --record @r.rec",
                                        c.status == 409 || c.ticket != good ? 0 : 1);
        EXPECT_NE(said.find(c.said), said.npos) << c.status << ": " << said;
        EXPECT_EQ(said.find_first_of("\x1b\x07\r"), said.npos) << c.status << ": " << said;
        EXPECT_EQ(said.find("\xc2\x9b"), said.npos) << c.status << ": " << said;
        EXPECT_EQ(w.t["r.rec"].find("\nfoo"), std::string::npos) << c.status;
        EXPECT_EQ(fs::exists(w.t.path / "Mpending01.rec"), c.kept) << c.status << ": " << said;
        fs::remove(w.t.path / "Mpending01.rec");
        fs::remove(w.t.path / "Mhighscore.dat");
    }
}

// A name belongs to the key (made on first use, for its player alone) whose signed run first
// entered it: another key's run under it is kept, and placed when sent again under another name;
// the key, moved by --export-key and --import-key, keeps the name.
TEST(Clients, ANameStaysWithItsPlayersKeyWhereverTheKeyGoes) {
    WorldTable w;
    w.Start();
    w.t.Write("in.txt", NamedInput());
    const std::string play = " --input @in.txt --frames 6100";
    EXPECT_NE(w.Play("--ticket " + w.Ticket() + play).find("rank 1 of 1"), std::string::npos);
    EXPECT_EQ(fs::status(w.t.path / "murko.key").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    w.Play("--export-key @moved.key");
    fs::remove(w.t.path / "murko.key");  // another player's game
    std::string said = w.Play("--ticket " + w.Ticket() + play, 1);
    EXPECT_NE(said.find("this name belongs to another player; enter another name"), said.npos)
        << said;
    EXPECT_NE(said.find("murko --send '" + (w.t.path / "Mpending01.rec").string() + "' --as NAME"),
              said.npos)
        << said;
    said = w.Play("--send @Mpending01.rec --as BOB");
    EXPECT_NE(said.find("rank 2 of 2"), said.npos) << said;
    w.Play("--import-key @moved.key");
    EXPECT_NE(w.Play("--ticket " + w.Ticket() + play).find("rank 3 of 3"), std::string::npos);
    const Json scores = w.Scores();
    EXPECT_EQ(scores[1]["name"], "BOB");
    EXPECT_EQ(scores[1]["signed"], true);
}
