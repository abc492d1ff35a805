// murko-server: the world table of Murko-Dog, each score proven by replaying its run.
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "app/data.h"
#include "core/files.h"
#include "core/globals.h"
#include "server/http.h"
#include "server/options.h"
#include "server/verifier.h"

namespace fs = std::filesystem;

constexpr char PgConnectTimeoutS[] = "3";  // a PostgreSQL server that does not answer: 503 soon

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

// A private folder for the replays, under $TMPDIR or /tmp.
static std::string WorkFolder() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/murko-server-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : "";
}

static int Serve(ServerOptions& options) {
    TicketKeys keys;
    std::string error;
    if (!FillDefaults(&options)) return 1;
    if (!LoadSecret(options.secretFile, &keys, &error)) {
        fprintf(stderr, "murko-server: %s\n", error.c_str());
        return 1;
    }
    if (options.issueSeed >= 0) {
        Ticket ticket = NewTicket(uint32_t(options.issueSeed), NowMs(), false, 0);
        printf("%s\n", SignTicket(keys, ticket).c_str());
        return 0;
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
    ServerContext context = {store.get(), &verifier, keys, options.paceCheck,
                             !options.site.empty()};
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
