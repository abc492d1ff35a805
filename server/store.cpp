// The choice of database by its URL.
#include "server/store.h"

std::unique_ptr<Store> OpenStore(const std::string& url, std::string* error) {
    // "sqlite:" is 7 characters, so substr(7) hands on the bare path: "sqlite:/srv/t.db" opens
    // "/srv/t.db".
    if (url.rfind("sqlite:", 0) == 0) return OpenSqliteStore(url.substr(7), error);
    // PostgreSQL URLs are passed whole, scheme included, because the driver reads them as they
    // are.
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
        return OpenPostgresStore(url, error);
    *error = "unknown database \"" + url + "\" (expected sqlite:PATH or postgresql://...)";
    return nullptr;
}
