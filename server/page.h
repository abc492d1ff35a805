// The world table as a web page: plain HTML, no script, readable on a phone and a desktop.
#pragma once

#include <string>
#include <vector>

#include "server/store.h"

constexpr int64_t TodayRowsShown = 10;  // rows of today's daily run above the world table

// What a page shows.
struct TablePage {
    std::string day;             // "" for the world table, else the day of a daily table
    std::string today;           // today's date, for the daily tab
    int64_t offset = 0;          // rank - 1 of its first row
    int64_t total = 0;           // entries in the whole table
    std::vector<ScoreRow> rows;  // its rows, best first
    bool watchable = false;      // the web edition is served under /play/, so runs can be watched
    int64_t todayTotal = 0;      // the world table's first page: runs in today's daily table
    std::vector<ScoreRow> todayRows;  // ... and its best, shown above the world table
};

std::string RenderTablePage(const TablePage& page);
std::string HtmlEscape(const std::string& text);  // & < > " ' as entities
