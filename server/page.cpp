// The world table's page: a plain HTML table, escaped names, a style sheet that fits a phone.
#include "server/page.h"

#include "server/ticket.h"

// The page's style: one column of content, tighter on a phone; a table too wide still scrolls.
static const char Style[] =
    "body{font-family:sans-serif;margin:0 auto;max-width:44em;padding:0.5em;background:#111;"
    "color:#eee}h1{font-size:1.4em;margin:0.4em 0}h2{font-size:1.15em;margin:0.9em 0 0.3em}"
    "a{color:#fd4}nav a{display:inline-block;"
    "margin:0 1em 0.6em 0}.here{font-weight:bold;color:#fff;text-decoration:none}"
    ".rows{overflow-x:auto}table{border-collapse:collapse;width:100%}th,td{padding:0.35em 0.5em;"
    "text-align:left;white-space:nowrap}td.n{text-align:right}tr:nth-child(even){background:#222}"
    "th{border-bottom:1px solid #555}p{color:#aaa}"
    "@media (max-width:30em){body{font-size:14px;padding:0.3em}th,td{padding:0.3em 0.2em}}";

std::string HtmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// The link to a page of a table: the world table, or a day's.
static std::string TableLink(const std::string& day, int64_t offset) {
    std::string link = "/";
    if (!day.empty()) link += "?daily=" + day;
    if (offset > 0)
        link += std::string(day.empty() ? "?" : "&") + "offset=" + std::to_string(offset);
    return link;
}

static std::string Tabs(const TablePage& page) {
    auto tab = [&](const std::string& day, const std::string& label) {
        std::string here = page.day == day ? " class=\"here\"" : "";
        return "<a" + here + " href=\"" + TableLink(day, 0) + "\">" + label + "</a>";
    };
    std::string tabs =
        "<nav>" + tab("", "World table") + tab(page.today, "Daily run " + page.today);
    if (!page.day.empty() && page.day != page.today) tabs += tab(page.day, "Daily run " + page.day);
    return tabs + "</nav>";
}

// The web edition plays the run; its rank (and its day's table) lead it to the next one down.
static std::string WatchLink(const ScoreRow& row, const std::string& day) {
    return "/play/?watch=" + row.id + "&amp;rank=" + std::to_string(row.rank) +
           (day.empty() ? "" : "&amp;daily=" + day);
}

// The web edition races the run: its dog a ghost in the player's maze of the same seed; a run of
// today's daily run is raced on the day's ranked run.
static std::string RaceLink(const ScoreRow& row, const std::string& today) {
    return "/play/?race=" + row.id + (today.empty() ? "" : "&amp;daily=" + today);
}
// Beside the name of a run no player's key signed (an older game's): its name proves nobody.
constexpr char UnsignedMark[] =
    " <small title=\"sent unsigned: the name is not the player's own\">"
    "(unsigned)</small>";

static std::string Row(const ScoreRow& row, const std::string& day, const TablePage& page) {
    const std::string today = day == page.today ? day : "";
    std::string watch = page.watchable
                            ? "<td><a href=\"" + WatchLink(row, day) + "\">watch</a> <a href=\"" +
                                  RaceLink(row, today) + "\">race</a></td>"
                            : "";
    return "<tr><td class=\"n\">" + std::to_string(row.rank) + "</td><td>" +
           HtmlEscape(row.entry.name) + (row.keySigned ? "" : UnsignedMark) +
           "</td><td class=\"n\">" + std::to_string(row.entry.score) + "</td><td class=\"n\">" +
           std::to_string(row.entry.level) + "</td><td>" + TimeText(row.submittedMs).substr(0, 10) +
           "</td>" + watch + "</tr>";
}

// A table's rows; a column of watch and race links where the web edition is served to play them.
static std::string Rows(const std::vector<ScoreRow>& rows, const std::string& day,
                        const TablePage& page) {
    const bool watchable = page.watchable;
    std::string html =
        "<div class=\"rows\"><table><thead><tr><th>Rank</th><th>Name</th><th>Score</th>"
        "<th>Level</th><th>Date</th>";
    html += watchable ? "<th>Run</th></tr></thead><tbody>" : "</tr></thead><tbody>";
    for (const ScoreRow& row : rows) html += Row(row, day, page);
    return html + "</tbody></table></div>";
}

// "1 run", "12 runs".
static std::string RunCount(int64_t n) { return std::to_string(n) + (n == 1 ? " run" : " runs"); }

// Above the world table's first page: today's daily run, its best and a link to all of it.
static std::string Today(const TablePage& page) {
    if (!page.day.empty() || page.offset > 0) return "";
    std::string html = "<h2>Today's daily run, " + page.today + "</h2>";
    if (page.todayRows.empty()) {
        html += "<p>No daily runs yet today.</p>";
    } else {
        html += Rows(page.todayRows, page.today, page);
        html += "<p><a href=\"" + TableLink(page.today, 0) + "\">All of today's daily run (" +
                RunCount(page.todayTotal) + ")</a></p>";
    }
    return html + "<h2>All time: " + RunCount(page.total) + "</h2>";
}

// Links to the pages before and after this one.
static std::string Pages(const TablePage& page) {
    std::string links;
    if (page.offset > 0) {
        int64_t back = page.offset > 100 ? page.offset - 100 : 0;
        links += "<a href=\"" + TableLink(page.day, back) + "\">better scores</a> ";
    }
    if (page.offset + int64_t(page.rows.size()) < page.total)
        links += "<a href=\"" + TableLink(page.day, page.offset + int64_t(page.rows.size())) +
                 "\">more scores</a>";
    return links.empty() ? "" : "<p>" + links + "</p>";
}

std::string RenderTablePage(const TablePage& page) {
    std::string title =
        page.day.empty() ? "Murko-Dog: the world table" : "Murko-Dog: the daily run of " + page.day;
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>" +
        title + "</title><style>" + Style + "</style></head><body><h1>" + title + "</h1>" +
        Tabs(page);
    const std::string today = Today(page);
    html += "<p>Every score here was proven: the server played the run again with the game itself.";
    if (today.empty())
        html.append(" ").append(std::to_string(page.total)).append(" in this table.");
    html += "</p>";
    html += today + Rows(page.rows, page.day, page) + Pages(page);
    if (page.rows.empty()) html += "<p>No runs yet.</p>";
    return html + "</body></html>\n";
}
