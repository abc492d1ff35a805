# What scripts/web.sh and scripts/windows.sh share: Debian packages installed when missing, and the
# sources of the libraries fetched from Debian's archive with apt-get source. Sourced, not run: the
# caller sets $out (its build folder) and $cache_home (where built libraries are kept between
# builds), and defines say(), deps_key() (what the libraries are built from) and build_deps().

# Installs the named Debian packages that are missing.
need() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { say "run as root, or install sudo, to install ${missing[*]}"; exit 1; }
    sudo="sudo"
  fi
  say "installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# The source packages, from the release the machine runs; the security archive's copy of a source
# may be missing where its binary is not, so the release's own version is asked for by name.
sources=(libsdl2 libmikmod zlib libpng1.6)
release=$(. /etc/os-release && echo "$VERSION_CODENAME")

# apt-get with a private deb-src copy of the machine's own lists; the machine's lists stay as they
# are (its state, cache and lists folders are ours too).
private_apt() {
  local dir=$out/deps/apt
  mkdir -p "$dir/parts" "$dir/lists/partial" "$dir/cache/archives/partial"
  : > "$dir/sources.list"
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" | grep -i 'debian' >> "$dir/sources.list" || true
  done
  : > "$dir/sources.sources"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && grep -qi 'debian' "$f" && sed 's/^Types:.*$/Types: deb-src/' "$f" >> "$dir/sources.sources" && echo >> "$dir/sources.sources"
  done
  local list=$dir/sources.sources
  [ -s "$list" ] || list=$dir/sources.list
  apt-get -o Dir::Etc::SourceList="$list" -o Dir::Etc::SourceParts="$dir/parts" \
    -o Dir::State::Lists="$dir/lists" -o Dir::Cache="$dir/cache" -o Debug::NoLocking=1 \
    -o APT::Sandbox::User="$(id -un)" "$@"
}

fetch_sources() {
  local src=$out/deps/src
  [ "$(cat "$src/.fetched" 2>/dev/null)" = "${sources[*]}" ] && return 0
  say "fetching the sources of ${sources[*]} from Debian"
  rm -rf "$src"
  mkdir -p "$src"
  private_apt -qq update
  (cd "$src" && private_apt -qq source "${sources[@]/%//$release}" >/dev/null)
  echo "${sources[*]}" > "$src/.fetched"
}

# The unpacked folder of a source package.
source_dir() { find "$out/deps/src" -maxdepth 1 -type d -name "$1-*" | head -1; }

# The libraries in $out/deps/prefix: kept there while their recipe (deps_key) is the same, else
# taken from the cache, else built (build_deps) and cached.
deps() {
  fetch_sources
  local key
  key=$(deps_key)
  prefix=$out/deps/prefix
  [ "$(cat "$prefix/.key" 2>/dev/null)" = "$key" ] && return 0
  if [ -f "$cache_home/deps-$key/.key" ]; then
    say "taking the libraries from $cache_home/deps-$key"
    rm -rf "$prefix"
    cp -a "$cache_home/deps-$key" "$prefix"
    return 0
  fi
  local t0
  t0=$(date +%s)
  # A half-done build of the same recipe goes on where it stopped; another starts afresh.
  if [ "$(cat "$out/deps/build/.key" 2>/dev/null)" != "$key" ]; then
    rm -rf "$out/deps/build" "$prefix"
    mkdir -p "$out/deps/build"
    echo "$key" > "$out/deps/build/.key"
  fi
  build_deps
  echo "$key" > "$prefix/.key"
  say "libraries built in $(( $(date +%s) - t0 )) s"
  mkdir -p "$cache_home"
  rm -rf "$cache_home"/deps-*
  cp -a "$prefix" "$cache_home/deps-$key.part" &&
    mv "$cache_home/deps-$key.part" "$cache_home/deps-$key"
}
