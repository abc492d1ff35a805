// The player's key pair, in the data folder's "murko.key" (the player's alone: mode 0600, or on
// Windows a file only the player may open; core/files.h, SavePrivateFile): a first line
// "murko-key 1" and a line of the 64-byte Ed25519 secret key in hex (its public half included).
// The browser keeps its key in the page instead (platform/web_key.h).
#include "app/table/player_key.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/files.h"
#include "core/globals.h"

#ifdef __EMSCRIPTEN__
#include "platform/web_key.h"
#endif

#if MURKO_PLAYER_KEY
#include <sodium.h>
#include <unistd.h>

constexpr char KeyWord[] = "murko-key 1\n";  // a key file's first line and version
constexpr size_t KeyFileBytes = sizeof KeyWord - 1 + 2 * crypto_sign_SECRETKEYBYTES + 1;

static bool KeyTold = false;  // a key that could not be had was told (once a run)

static std::string KeyPath() { return G.ScoreFolder + "murko.key"; }

// A key file's text for secret.
static std::string KeyText(const unsigned char* secret) {
    char hex[2 * crypto_sign_SECRETKEYBYTES + 1];
    sodium_bin2hex(hex, sizeof hex, secret, crypto_sign_SECRETKEYBYTES);
    return std::string(KeyWord) + hex + "\n";
}

// The secret key read from path into secret: a file of the player's own that nobody else may read,
// whose public half is the one its seed makes. "" when it is one, else why not.
static std::string ReadKey(const std::string& path, unsigned char* secret) {
    FILE* file = OpenForReading(path.c_str());
    if (!file) return ReadFailure(errno);
    const bool own = IsPrivateFile(file);
    char text[KeyFileBytes + 2] = "";
    const size_t got = fread(text, 1, sizeof text - 1, file);
    fclose(file);
    if (!own) return "it is not the player's own, or others may read it (chmod 600)";
    const size_t head = sizeof KeyWord - 1, hexChars = 2 * crypto_sign_SECRETKEYBYTES;
    size_t length = 0;
    if (got != KeyFileBytes || memcmp(text, KeyWord, head) || text[head + hexChars] != '\n' ||
        sodium_hex2bin(secret, crypto_sign_SECRETKEYBYTES, text + head, hexChars, nullptr, &length,
                       nullptr) != 0 ||
        length != crypto_sign_SECRETKEYBYTES)
        return "it is no key of murko's";
    unsigned char seed[crypto_sign_SEEDBYTES], pk[crypto_sign_PUBLICKEYBYTES],
        again[crypto_sign_SECRETKEYBYTES];
    crypto_sign_ed25519_sk_to_seed(seed, secret);
    crypto_sign_seed_keypair(pk, again, seed);
    return memcmp(again, secret, sizeof again) ? "its two halves do not belong together" : "";
}

// Saves secret at path, readable by the player alone; "" when saved, else why not.
static std::string SaveKey(const std::string& path, const unsigned char* secret) {
    const std::string text = KeyText(secret);
    const char* step = SavePrivateFile(path, text.data(), text.size());
    return step ? std::string("cannot ") + step + " it: " + strerror(errno) : "";
}

// The player's key into secret, made and saved on first use; false (told once) without one.
static bool PlayerKey(unsigned char* secret) {
    if (sodium_init() < 0) return false;
    const std::string path = KeyPath();
    std::string why = ReadKey(path, secret);
    if (why.empty()) return true;
    if (access(path.c_str(), F_OK) != 0 && errno == ENOENT) {
        unsigned char pk[crypto_sign_PUBLICKEYBYTES];
        crypto_sign_keypair(pk, secret);
        why = SaveKey(path, secret);
        if (why.empty()) return true;
    }
    if (!KeyTold)
        fprintf(stderr, "murko: the player's key %s: %s; runs are sent unsigned\n", path.c_str(),
                why.c_str());
    KeyTold = true;
    return false;
}

std::string SignRun(const char* body, size_t size) {
    unsigned char secret[crypto_sign_SECRETKEYBYTES], signature[crypto_sign_BYTES];
    if (!PlayerKey(secret)) return "";
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(body), size,
                         secret);
    char key[2 * crypto_sign_PUBLICKEYBYTES + 1], sig[2 * crypto_sign_BYTES + 1];
    sodium_bin2hex(key, sizeof key, secret + crypto_sign_SEEDBYTES, crypto_sign_PUBLICKEYBYTES);
    sodium_bin2hex(sig, sizeof sig, signature, sizeof signature);
    sodium_memzero(secret, sizeof secret);
    return std::string("key=") + key + "&sig=" + sig;
}

bool KeySeed(unsigned char seed[32]) {
    unsigned char secret[crypto_sign_SECRETKEYBYTES];
    if (!PlayerKey(secret)) return false;
    crypto_sign_ed25519_sk_to_seed(seed, secret);
    sodium_memzero(secret, sizeof secret);
    return true;
}

bool TakeKeySeed(const unsigned char seed[32], std::string* why) {
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], secret[crypto_sign_SECRETKEYBYTES];
    if (sodium_init() < 0) return *why = "libsodium did not start", false;
    crypto_sign_seed_keypair(pk, secret, seed);
    *why = SaveKey(KeyPath(), secret);
    sodium_memzero(secret, sizeof secret);
    return why->empty();
}

int ExportKey(const std::string& file) {
    unsigned char secret[crypto_sign_SECRETKEYBYTES];
    if (!PlayerKey(secret)) return 1;
    const std::string why = SaveKey(file, secret);
    if (!why.empty()) fprintf(stderr, "murko: %s: %s\n", file.c_str(), why.c_str());
    if (why.empty()) printf("the player's key is copied to %s: keep it secret\n", file.c_str());
    return why.empty() ? 0 : 1;
}

int ImportKey(const std::string& file) {
    unsigned char secret[crypto_sign_SECRETKEYBYTES];
    std::string why = sodium_init() < 0 ? "libsodium did not start" : ReadKey(file, secret);
    if (why.empty()) why = SaveKey(KeyPath(), secret);
    if (!why.empty()) fprintf(stderr, "murko: %s: %s\n", file.c_str(), why.c_str());
    if (why.empty()) printf("the key of %s signs this game's runs from now on\n", file.c_str());
    return why.empty() ? 0 : 1;
}

#else  // no libsodium in this build

std::string SignRun(const char*, size_t) { return ""; }

#ifdef __EMSCRIPTEN__
// The browser's key is the page's, which signs each run as it sends it.
bool KeySeed(unsigned char seed[32]) { return WebKeySeed(seed); }

bool TakeKeySeed(const unsigned char seed[32], std::string* why) {
    return WebTakeKeySeed(seed, why);
}
#else
bool KeySeed(unsigned char*) { return false; }

bool TakeKeySeed(const unsigned char*, std::string* why) {
    return *why = "this build has no player's key", false;
}
#endif

int ExportKey(const std::string&) {
    fprintf(stderr, "murko: this build has no player's key (it has no libsodium)\n");
    return 1;
}

int ImportKey(const std::string& file) { return ExportKey(file); }

#endif
