// Fuzz target: the server's HTTP side and its routes. The input is the raw bytes of one request
// as a client sends them (chunked, compressed, ranged, signed by a player's key and many-headed
// ones among the seeds). The secret is fixed, so seeds in the corpus can hold tickets that pass;
// the verifier's program is /bin/true, which plays nothing. No request may crash, hang or store a
// run.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "server/http.h"

constexpr int64_t FuzzNowMs = 1800000000000;  // the fuzzer's clock: 2027-01-15

// One server for the whole run: a fresh SQLite table, the fixed secret.
static ServerContext& Context() {
    static std::unique_ptr<Store> store;
    static std::unique_ptr<Verifier> verifier;
    static ServerContext context;
    if (store) return context;
    static char folder[] = "/tmp/murko-fuzz-server-XXXXXX";
    if (!mkdtemp(folder)) abort();
    atexit([] { std::filesystem::remove_all(folder); });
    std::string error;
    store = OpenStore(std::string("sqlite:") + folder + "/db", &error);
    if (!store) abort();
    verifier = std::make_unique<Verifier>(VerifierSetup{"/bin/true", folder, folder, 1, 1});
    const uint8_t secret[32] = {};
    KeysFromSecret(secret, &context.keys);
    context.store = store.get();
    context.verifier = verifier.get();
    return context;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static AnswerCache cache;
    const std::string answer =
        AnswerBytes(Context(), cache, std::string_view(reinterpret_cast<const char*>(data), size),
                    "", FuzzNowMs);
    if (answer.rfind("HTTP/1.1 ", 0) != 0) abort();  // every request gets an answer
    std::vector<ScoreRow> rows;
    int64_t total = 0;
    Context().store->Scores("", 1, 0, &rows, &total);
    if (total != 0) abort();  // nothing was proven
    return 0;
}
