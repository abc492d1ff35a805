// Fuzz target: the server's request handling. The first byte picks the method, the text up to the
// first newline is the target (path and query), the rest the body. The clock stands still and the
// secret is fixed, so seeds in the corpus can hold tickets that pass; the verifier's program is
// /bin/true, which plays nothing. No request may crash, hang or store a run.
#include <httplib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "server/api.h"

constexpr int64_t FuzzNowMs = 1800000000000;  // the fuzzer's clock: 2027-01-15
static const char* const Methods[] = {"GET", "POST", "HEAD", "OPTIONS", "DELETE", "PUT"};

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
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t end = text.find('\n');
    const std::string target = text.substr(0, end);
    ApiRequest request = {Methods[data[0] % 6],
                          target.substr(0, target.find('?')),
                          {},
                          end == std::string::npos ? "" : text.substr(end + 1),
                          FuzzNowMs,
                          "192.0.2.1"};
    if (target.find('?') != std::string::npos)
        httplib::detail::parse_query_text(target.substr(target.find('?') + 1), request.query);
    ApiResponse response = HandleRequest(Context(), request);
    if (response.status == 201 && request.path == "/api/runs") abort();  // nothing was proven
    return 0;
}
