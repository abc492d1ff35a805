// The web edition's files under /play/, read from the folder --site names.
#pragma once

#include <string>

#include "server/api.h"

constexpr size_t SiteFileBytesMax = 64 << 20;  // a larger file is not served

// The answer to a GET of path ("/play" or under "/play/") from the site folder: the file, a
// redirect to "/play/", or 404 for a path that leaves the folder or names no file.
ApiResponse SiteAnswer(const std::string& site, const std::string& path);
