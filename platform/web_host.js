// The browser's backend, its JavaScript half: what web_host.cpp asks of the page.
mergeInto(LibraryManager.library, {
  // Shows rows top .. top + rows - 1 of a picture of width x height pixels (the game's size, or a
  // whole multiple of it) of R, G, B, A bytes on the page's canvas. SDL's Web
  // Audio output, which plays the sound, needs the two functions named here from the library.
  WebShowPicture__deps: ['$autoResumeAudioContext', '$dynCall'],
  WebShowPicture: function (rgba, width, height, top, rows) {
    if (Module['murkoShow'])
      Module['murkoShow'](HEAPU8.subarray(rgba, rgba + width * rows * 4), width, height, top, rows);
  },

  // A line from the world table for the page's strip, with the path of the table it concerns.
  WebNote: function (text, table) {
    if (Module['murkoNote']) Module['murkoNote'](UTF8ToString(text), UTF8ToString(table));
  },

  // Milliseconds of the wall clock, wrapping at 2^32: each start draws another seed.
  WebWallClockMs: function () {
    return Date.now() >>> 0;
  },

  // The world table's server, asked by fetch: ask 0 a seed, 1 the day's seed, 2 a run (its
  // recording the body, signed by the page's key where it has one: "&key=HEX&sig=HEX" after the
  // ticket). The answer is read here and kept as lines until the game takes it.
  WebNetStart: function (ask, server, ticket, body, size, waitMs) {
    const asks = Module['murkoAsks'] || (Module['murkoAsks'] = {next: 0, answers: {}});
    const number = asks.next++;
    const paths = ['/api/seeds', '/api/daily',
      '/api/runs?ticket=' + encodeURIComponent(UTF8ToString(ticket))];
    const stop = new AbortController();
    const timer = setTimeout(() => stop.abort(), waitMs);
    const init = {method: ask === 1 ? 'GET' : 'POST', signal: stop.signal};
    const bytes = ask === 2 ? HEAPU8.slice(body, body + size) : null;
    if (bytes) init.body = new Blob([bytes], {type: 'text/plain'});
    const sign = Module['murkoSignRun'];
    const keep = (status, fields) => {
      const line = (v) => String(v === undefined || v === null ? '' : v).replace(/\n/g, ' ');
      asks.answers[number] = [status, fields.seed, fields.ticket, fields.day || fields.daily,
        fields.rank, fields.total, fields.error, fields.name_taken ? 1 : 0].map(line).join('\n');
    };
    const url = UTF8ToString(server) + paths[ask];
    (bytes && sign ? sign(bytes) : Promise.resolve(''))
      .then((proof) => fetch(url + proof, init))
      .then((r) => r.text().then((text) => {
        let fields;
        try {
          fields = JSON.parse(text);
        } catch (e) {
          fields = {error: "the server's answer (" + r.status + ') was no JSON'};
        }
        keep(r.status, (Array.isArray(fields) ? fields[0] : fields) || {});
      }))
      .catch((e) => keep(0, {error: String(e && e.message || e)}))
      .finally(() => clearTimeout(timer));
    return number;
  },

  // The page's key's 32-byte seed into seed; 0 when it has none.
  WebPageKeySeed: function (seed) {
    const bytes = Module['murkoKeySeed'] ? Module['murkoKeySeed']() : null;
    if (bytes) HEAPU8.set(bytes, seed);
    return bytes ? 1 : 0;
  },

  // The key of the 32-byte seed takes the page's own one's place: 1, or 0 with why not in why.
  WebPageTakeKeySeed: function (seed, why, room) {
    const take = Module['murkoTakeKeySeed'];
    const refused = take ? take(HEAPU8.slice(seed, seed + 32)) : 'this page keeps no key';
    if (refused) stringToUTF8(refused, why, room);
    return refused ? 0 : 1;
  },

  WebNetTake: function (ask, lines, room) {
    const asks = Module['murkoAsks'];
    if (!asks || !(ask in asks.answers)) return 0;
    stringToUTF8(asks.answers[ask], lines, room);
    delete asks.answers[ask];
    return 1;
  },
});
