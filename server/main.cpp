// murko-server: the world table of Murko-Dog, each score proven by replaying its run.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/data.h"
#include "core/files.h"
#include "core/globals.h"
#include "server/admin.h"
#include "server/http.h"
#include "server/options.h"
#include "server/verifier.h"

namespace fs = std::filesystem;

constexpr char PgConnectTimeoutS[] = "3";  // a PostgreSQL server that does not answer: 503 soon
constexpr char WorkPrefix[] = "murko-server-";  // the replay folders' names begin so
constexpr char WorkOwnerFile[] = "pid";         // in one: its server's pid and start time

// The per-user data folder, made (readable by its owner alone) when missing; "" when unknown.
static std::string DataFolder() {
    std::string folder = UserDataFolder();
    std::error_code error;
    if (!folder.empty() && fs::create_directories(folder, error))
        fs::permissions(folder, fs::perms::owner_all, error);
    return folder;
}

// The defaults that live in the data folder; false (told) when there is none.
static bool FillDefaults(ServerOptions* options) {
    if (!options->database.empty() && !options->secretFile.empty()) return true;
    std::string folder = DataFolder();
    if (folder.empty()) {
        fprintf(stderr,
                "murko-server: no data folder (HOME is unset): name --database and "
                "--secret-file\n");
        return false;
    }
    if (options->database.empty()) options->database = "sqlite:" + folder + "murko-scores.db";
    if (options->secretFile.empty()) options->secretFile = folder + "murko-server.secret";
    return true;
}

// Where the game's Graph/ and Sound/ are, found as the game finds them; "" when they are not.
static std::string GameDataFolder() {
    BuildDataPaths();
    std::string folder = G.GraphFolder.substr(0, G.GraphFolder.size() - strlen("Graph/"));
    std::error_code error;
    return fs::is_directory(G.GraphFolder, error) ? fs::absolute(folder, error).string() : "";
}

// When process pid ("self" for this one) started, in clock ticks after the boot (the 22nd field
// of its stat); "" when no such process runs.
static std::string StartTime(const std::string& pid) {
    std::ifstream in("/proc/" + pid + "/stat");
    const std::string stat{std::istreambuf_iterator<char>(in), {}};
    const size_t end = stat.rfind(')');
    std::istringstream fields(end == stat.npos ? "" : stat.substr(end + 1));
    std::string field;
    for (int i = 3; i <= 22; i++)
        if (!(fields >> field)) return "";
    return field;
}

// True for a folder of this user's (itself, not a link to one) whose server, named by its owner
// file, is no longer running.
static bool Abandoned(const fs::path& folder) {
    struct stat about;
    if (lstat(folder.c_str(), &about) != 0 || !S_ISDIR(about.st_mode) || about.st_uid != geteuid())
        return false;
    int fd = open((folder / WorkOwnerFile).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    char text[64] = "";
    ssize_t got = fd < 0 ? -1 : read(fd, text, sizeof text - 1);
    if (fd >= 0) close(fd);
    std::istringstream owner(std::string(text, size_t(got > 0 ? got : 0)));
    std::string pid, started;
    if (!(owner >> pid >> started) || pid.find_first_not_of("0123456789") != pid.npos) return false;
    return StartTime(pid) != started;
}

// Removes the replay folders that servers of this user, killed before they could, left in tmp.
static void RemoveLeftovers(const std::string& tmp) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(tmp, error)) {
        const fs::path& folder = entry.path();
        if (folder.filename().string().rfind(WorkPrefix, 0) != 0 || !Abandoned(folder)) continue;
        fprintf(stderr, "murko-server: removing %s, left by a server that is gone\n",
                folder.c_str());
        fs::remove_all(folder, error);
    }
}

// A private folder for the replays, under $TMPDIR or /tmp, naming its server in its owner file;
// what earlier servers left there goes first.
static std::string WorkFolder() {
    const char* tmp = getenv("TMPDIR");
    const std::string parent = tmp && *tmp ? tmp : "/tmp";
    RemoveLeftovers(parent);
    std::string folder = parent + "/" + WorkPrefix + "XXXXXX";
    if (!mkdtemp(folder.data())) return "";
    std::ofstream owner(folder + "/" + WorkOwnerFile);
    owner << getpid() << " " << StartTime("self") << "\n";
    return folder;
}

// What --check-config says: what the server would do, the database's password left out; table
// and secret say what became of them.
static void SayConfig(const ServerOptions& o, const std::string& dataFolder,
                      const std::string& table, const std::string& secret) {
    std::string database = o.database;
    const size_t at = database.find('@'), colon = database.find(':', database.find("//") + 2);
    if (at != database.npos && colon < at) database.replace(colon, at - colon, ":...");
    std::string proxies;
    for (const std::string& proxy : o.trustedProxies) proxies += " " + proxy;
    printf("listen: %s:%d\ndatabase: %s (%s)\nsecret: %s (%s)\ngame data: %s\n", o.host.c_str(),
           o.port, database.c_str(), table.c_str(), o.secretFile.c_str(), secret.c_str(),
           dataFolder.c_str());
    printf("site: %s\nreplays: %d at once, %d waiting\nper client a minute: %d seeds, %d runs\n",
           o.site.empty() ? "(none)" : o.site.c_str(), o.workers, o.queue, o.seedsPerMinute,
           o.runsPerMinute);
    printf("trusted proxies:%s\nmetrics: %s\n", proxies.empty() ? " (none)" : proxies.c_str(),
           !o.metricsHost.empty() ? (o.metricsHost + ":" + std::to_string(o.metricsPort)).c_str()
           : o.metrics            ? "on the main address"
                                  : "off");
}

// --check-config: reads the secret and opens the database (bringing its schema up to date) as a
// start would, but makes neither: one that is missing is made by the first start, as the
// service's user.
static int CheckConfig(const ServerOptions& o) {
    TicketKeys keys;
    std::string error;
    std::error_code missing;
    const bool secret = fs::exists(o.secretFile, missing);
    const std::string file = SqliteFile(o.database);
    const bool table = file.empty() || fs::exists(file, missing);
    std::unique_ptr<Store> store = table ? OpenStore(o.database, &error) : nullptr;
    if ((secret && !LoadSecret(o.secretFile, &keys, &error)) || (table && !store)) {
        fprintf(stderr, "murko-server: %s\n", error.c_str());
        return 1;
    }
    store.reset();
    GiveToService(o.database);
    const std::string data = GameDataFolder();
    if (data.empty()) {
        fprintf(stderr, "murko-server: the game's data (Graph/, Sound/) is missing\n");
        return 1;
    }
    const char* made = "missing: the first start makes it";
    SayConfig(o, data, table ? "opened" : made, secret ? "read" : made);
    return 0;
}

static int Serve(ServerOptions& options) {
    TicketKeys keys;
    std::string error;
    if (!FillDefaults(&options)) return 1;
    if (!options.admin.empty()) return RunAdmin(options);
    if (options.checkConfig) return CheckConfig(options);
    if (!LoadSecret(options.secretFile, &keys, &error)) {
        fprintf(stderr, "murko-server: %s\n", error.c_str());
        return 1;
    }
    if (options.issueSeed >= 0) {
        Ticket ticket = NewTicket(uint32_t(options.issueSeed), NowMs(), false, 0);
        printf("%s\n", SignTicket(keys, ticket).c_str());
        return 0;
    }
    if (!LockTable(options.database, false)) {
        fprintf(stderr, "murko-server: %s is being restored (admin restore-from)\n",
                options.database.c_str());
        return 1;
    }
    std::unique_ptr<Store> store = OpenStore(options.database, &error);
    if (!store) {
        fprintf(stderr, "murko-server: %s\n", error.c_str());
        return 1;
    }
    VerifierSetup setup = {fs::read_symlink("/proc/self/exe").string(), GameDataFolder(),
                           WorkFolder(), options.workers, options.queue};
    if (setup.dataFolder.empty() || setup.workFolder.empty()) {
        fprintf(stderr, "murko-server: %s\n",
                setup.dataFolder.empty() ? "the game's data (Graph/, Sound/) is missing"
                                         : "cannot make a folder for the replays");
        return 1;
    }
    Verifier verifier(setup);
    ClientLimits limits(options.seedsPerMinute, options.runsPerMinute);
    ServerContext context = {store.get(),           &verifier, keys, options.paceCheck,
                             !options.site.empty(), &limits};
    int code = ServeHttp(context, options);
    std::error_code ignored;
    fs::remove_all(setup.workFolder, ignored);
    return code;
}

int main(int argc, char** argv) {
    if (argc > 1 && !strcmp(argv[1], "--replay-child")) return ReplayChildMain(argc, argv);
    ServerOptions options;
    int code = ParseServerOptions(argc, argv, &options);
    if (code >= 0) return code;
    if (options.workers == 0)
        options.workers = int(std::max(1u, std::thread::hardware_concurrency()));
    if (options.queue < 0) options.queue = 4 * options.workers;
    signal(SIGPIPE, SIG_IGN);
    setenv("PGCONNECT_TIMEOUT", PgConnectTimeoutS, 0);
    return Serve(options);
}
