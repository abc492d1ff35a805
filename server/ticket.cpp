// Tickets signed with libsodium's HMAC (crypto_auth), the secret file, and days as text.
#include "server/ticket.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/keeping/script.h"
#include "core/ticket.h"

constexpr int SecretBytes = 32;                   // the secret file holds this many bytes, in hex
constexpr int PayloadBytes = TicketPayloadBytes;  // a ticket's signed bytes
constexpr int64_t MsPerDay = 86400000;            // milliseconds in a day
constexpr char KeyContext[] = "murkotkt";         // libsodium's key derivation context (8 bytes)
constexpr int Base64 = sodium_base64_VARIANT_URLSAFE_NO_PADDING;  // a ticket's digits
// Keys derived with crypto_kdf must fit crypto_auth, and the MAC must have the length the ticket
// layout reserves for it.
static_assert(crypto_auth_KEYBYTES == TicketKeyBytes && crypto_kdf_KEYBYTES == SecretBytes &&
              crypto_auth_BYTES == TicketMacBytes);
// Encoded payload plus MAC fills exactly TicketChars digits plus the terminating zero, so the text
// buffers of TicketChars + 1 below are exact.
static_assert(sodium_base64_ENCODED_LEN(PayloadBytes + crypto_auth_BYTES, Base64) ==
              TicketChars + 1);

// Writes the low `bytes` bytes of value, least significant first, and drops the rest: 0x0102 with
// bytes 1 stores only 0x02.
static void PutLe(uint8_t* at, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; i++) at[i] = uint8_t(value >> (8 * i));
}

// Inverse of PutLe: the bytes {0x01, 0x02, 0, 0} read as 0x0201.
static uint64_t GetLe(const uint8_t* at, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; i++) value |= uint64_t(at[i]) << (8 * i);
    return value;
}

// Both keys come from one secret under subkey ids 1 and 2, so they differ from each other, and the
// same secret file gives the same keys after every restart.
void KeysFromSecret(const uint8_t* secret, TicketKeys* keys) {
    crypto_kdf_derive_from_key(keys->ticket, TicketKeyBytes, 1, KeyContext, secret);
    crypto_kdf_derive_from_key(keys->daily, TicketKeyBytes, 2, KeyContext, secret);
}

// --- The secret file ---

static bool Refuse(std::string* error, const std::string& path, const char* why) {
    *error = path + ": " + why;
    // Always false, so a caller can fill the message and fail in one return.
    return false;
}

// A new secret, written beside the file and linked into place, so that two servers starting at
// once agree on one.
static bool MakeSecret(const std::string& path, std::string* error) {
    uint8_t secret[SecretBytes];
    char hex[2 * SecretBytes + 1];
    randombytes_buf(secret, sizeof secret);
    sodium_bin2hex(hex, sizeof hex, secret, sizeof secret);
    // The pid in the name keeps two starting servers off one temporary file.
    const std::string temp = path + "." + std::to_string(getpid()) + ".new";
    // O_EXCL and O_NOFOLLOW never reuse a file or link already there; 0600 leaves only the owner
    // any access.
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return Refuse(error, temp, strerror(errno));
    std::string text = std::string(hex) + "\n";
    // A short write or a failed fsync counts as failure, so a linked file always has its whole
    // content on disk.
    bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size()) && fsync(fd) == 0;
    // Closes even after a failure, and a failed close also fails the whole.
    ok = close(fd) == 0 && ok;
    // EEXIST means another server linked its secret first; that counts as success, and LoadSecret
    // then reads the winner's secret.
    bool linked = ok && (link(temp.c_str(), path.c_str()) == 0 || errno == EEXIST);
    // Saved before unlink, which may change errno.
    int saved = errno;
    unlink(temp.c_str());
    sodium_memzero(secret, sizeof secret);
    // When writing failed, errno may say nothing useful, so EIO is reported instead.
    return linked || Refuse(error, path, strerror(ok ? saved : EIO));
}

// The file must be a regular file of this user's that nobody else may read.
static bool CheckSecretFile(int fd, const std::string& path, std::string* error) {
    struct stat info;
    // Checks the opened descriptor rather than the path, so the file checked is the file read.
    if (fstat(fd, &info) != 0) return Refuse(error, path, strerror(errno));
    if (!S_ISREG(info.st_mode)) return Refuse(error, path, "the secret is not a regular file");
    if (info.st_uid != geteuid()) return Refuse(error, path, "the secret file is not this user's");
    // Any group or other bit refuses, e.g. mode 0640.
    if (info.st_mode & 077)
        return Refuse(error, path, "the secret file may be read by others (chmod 600 it)");
    return true;
}

bool LoadSecret(const std::string& path, TicketKeys* keys, std::string* error) {
    if (sodium_init() < 0) return Refuse(error, path, "libsodium cannot start");
    // Only a missing file is made anew; other access errors fall through to open, which reports
    // them.
    if (access(path.c_str(), F_OK) != 0 && errno == ENOENT && !MakeSecret(path, error))
        return false;
    // O_NONBLOCK keeps opening a FIFO from hanging; CheckSecretFile then refuses it as not
    // regular.
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Refuse(error, path, strerror(errno));
    // Room for 64 digits, one newline and a zero; at most 65 bytes are read.
    char text[2 * SecretBytes + 2] = {};
    bool ok = CheckSecretFile(fd, path, error);
    ssize_t got = ok ? read(fd, text, sizeof text - 1) : 0;
    close(fd);
    if (!ok) return false;
    uint8_t secret[SecretBytes];
    size_t length = 0;
    const char* end = nullptr;
    // All read text must decode: 64 digits, with a newline skipped, give length 32 and end at got;
    // 63 digits or a stray character fail.
    if (got < 2 * SecretBytes ||
        sodium_hex2bin(secret, sizeof secret, text, size_t(got), "\n", &length, &end) != 0 ||
        length != SecretBytes || size_t(end - text) != size_t(got))
        return Refuse(error, path, "the secret file must hold 64 hex digits");
    KeysFromSecret(secret, keys);
    sodium_memzero(secret, sizeof secret);
    return true;
}

// --- Tickets: 28 bytes of payload and their 32-byte HMAC, in URL-safe base 64 ---

Ticket NewTicket(uint32_t seed, int64_t nowMs, bool daily, int32_t day) {
    Ticket ticket;
    ticket.seed = seed;
    ticket.issuedMs = nowMs;
    ticket.rules = RulesVersion;
    ticket.daily = daily;
    // Non-daily tickets always carry day 0.
    ticket.day = daily ? day : 0;
    // Two tickets of one seed and millisecond still pack, and so sign, differently.
    randombytes_buf(ticket.nonce, sizeof ticket.nonce);
    return ticket;
}

static void Pack(const Ticket& ticket, uint8_t* payload) {
    // The format byte comes first; ReadTicket rejects any other value before checking the MAC.
    payload[0] = TicketFormat;
    PutLe(payload + TicketSeedAt, ticket.seed, 4);
    PutLe(payload + TicketIssuedAt, uint64_t(ticket.issuedMs), 8);
    PutLe(payload + TicketRulesAt, uint16_t(ticket.rules), 2);
    payload[TicketDailyAt] = ticket.daily ? 1 : 0;
    PutLe(payload + TicketDayAt, uint32_t(ticket.day), 4);
    memcpy(payload + TicketNonceAt, ticket.nonce, sizeof ticket.nonce);
}

static void Unpack(const uint8_t* payload, Ticket* ticket) {
    ticket->seed = uint32_t(GetLe(payload + TicketSeedAt, 4));
    ticket->issuedMs = int64_t(GetLe(payload + TicketIssuedAt, 8));
    ticket->rules = int(GetLe(payload + TicketRulesAt, 2));
    // Only the byte 1 reads as daily.
    ticket->daily = payload[TicketDailyAt] == 1;
    // Going through uint32_t keeps negative days: 0xFFFFFFFF reads back as -1.
    ticket->day = int32_t(uint32_t(GetLe(payload + TicketDayAt, 4)));
    memcpy(ticket->nonce, payload + TicketNonceAt, sizeof ticket->nonce);
}

std::string SignTicket(const TicketKeys& keys, const Ticket& ticket) {
    uint8_t bytes[PayloadBytes + crypto_auth_BYTES];
    Pack(ticket, bytes);
    // The MAC covers only the payload and is stored right after it, so the whole buffer is encoded
    // as one text.
    crypto_auth(bytes + PayloadBytes, bytes, PayloadBytes, keys.ticket);
    char text[TicketChars + 1];
    sodium_bin2base64(text, sizeof text, bytes, sizeof bytes, Base64);
    return text;
}

TicketCheck ReadTicket(const TicketKeys& keys, const std::string& text, Ticket* out,
                       std::string* mac) {
    uint8_t bytes[PayloadBytes + crypto_auth_BYTES];
    size_t length = 0;
    const char* end = nullptr;
    // Every format check comes before the MAC: the exact decoded length, all characters consumed
    // (none skipped) and the format byte.
    if (!TicketWellFormed(text.c_str()) ||
        sodium_base642bin(bytes, sizeof bytes, text.data(), text.size(), nullptr, &length, &end,
                          Base64) != 0 ||
        length != sizeof bytes || end != text.data() + text.size() || bytes[0] != TicketFormat)
        return TicketMalformed;
    if (crypto_auth_verify(bytes + PayloadBytes, bytes, PayloadBytes, keys.ticket) != 0)
        return TicketForged;
    // out and mac are written only for a good ticket.
    Unpack(bytes, out);
    char hex[2 * crypto_auth_BYTES + 1];
    sodium_bin2hex(hex, sizeof hex, bytes + PayloadBytes, crypto_auth_BYTES);
    *mac = hex;
    return TicketGood;
}

// --- Days ---

uint32_t DailySeed(const TicketKeys& keys, int32_t day) {
    // The message is "daily YYYY-MM-DD", keyed by the daily key, so a day's seed needs the secret.
    const std::string message = "daily " + DayText(day);
    uint8_t mac[crypto_auth_BYTES];
    crypto_auth(mac, reinterpret_cast<const uint8_t*>(message.data()), message.size(), keys.daily);
    // The seed is the first four MAC bytes, little-endian.
    return uint32_t(GetLe(mac, 4));
}

// Floors rather than truncates: ms = -1 gives (-1 - 86400000 + 1) / 86400000 = -1, the day before
// day 0.
int32_t DayOf(int64_t ms) { return int32_t((ms >= 0 ? ms : ms - MsPerDay + 1) / MsPerDay); }

// Midnight of the day, cut to its date; empty when gmtime_r fails.
std::string DayText(int32_t day) { return TimeText(int64_t(day) * MsPerDay).substr(0, 10); }

bool ParseDay(const std::string& text, int32_t* day) {
    struct tm fields = {};
    // The length check rejects extra characters that sscanf would ignore.
    if (text.size() != 10 ||
        sscanf(text.c_str(), "%4d-%2d-%2d", &fields.tm_year, &fields.tm_mon, &fields.tm_mday) != 3)
        return false;
    fields.tm_year -= 1900;
    fields.tm_mon -= 1;
    // timegm normalises impossible dates, e.g. month 2 day 30 into March; the round trip below
    // then differs from text and refuses it.
    int64_t seconds = timegm(&fields);
    *day = DayOf(seconds * 1000);
    return DayText(*day) == text;
}

std::string TimeText(int64_t ms) {
    // Floors to whole seconds: ms = -1 gives (-1 - 999) / 1000 = -1, not 0.
    time_t seconds = time_t(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    struct tm fields;
    char text[32] = "";
    // On failure text stays empty.
    if (gmtime_r(&seconds, &fields)) strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &fields);
    return text;
}

int64_t NowMs() {
    using namespace std::chrono;
    // Wall-clock time, which can jump when the system clock is set.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
