// How a table ranks its entries, asked of the database by both stores in the same words: the
// higher score first, equal scores in the order they came (seq); hidden entries are in no table.
// A query's parameters are written @1, @2 ...: ForStore gives them the store's own mark.
#pragma once

#include <string>

// An entry's place: the entries of its table (day @1) ahead of a score @2 entered as seq @3, and
// the table's size.
constexpr char PlaceQuery[] =
    "SELECT (SELECT COUNT(*) FROM entries WHERE day = @1 AND hidden = 0 AND "
    "(score > @2 OR (score = @2 AND seq < @3))), "
    "(SELECT COUNT(*) FROM entries WHERE day = @1 AND hidden = 0)";

// A page of a table (day @1): @2 rows from the @3rd on, best first.
constexpr char PageQuery[] =
    "SELECT run_id, name, score, level, frames, submitted, signed FROM entries "
    "WHERE day = @1 AND hidden = 0 ORDER BY score DESC, seq LIMIT @2 OFFSET @3";

// The size of a table (day @1).
constexpr char TotalQuery[] = "SELECT COUNT(*) FROM entries WHERE day = @1 AND hidden = 0";

// The query with its parameters marked as the store's database marks them: '?' (SQLite's ?1) or
// '$' (PostgreSQL's $1).
inline std::string ForStore(const char* query, char mark) {
    std::string text = query;
    for (char& c : text)
        if (c == '@') c = mark;
    return text;
}
