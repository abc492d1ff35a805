// The world table in the page: the server the game plays for, the strip above the picture that
// tells its answers and offers the daily run, watching a run of the table (?watch=ID) and racing
// one (?race=ID: its dog a ghost in the player's maze, the splits on the strip).
import {pausesWith, togglePause, usage} from './keys.js';
import {toggleFullscreen} from './layout.js';
import {page} from './shared.js';

const params = new URLSearchParams(location.search);
const element = (id) => document.getElementById(id);
const strip = {
  bar: element('strip'), text: element('strip-text'), link: element('strip-link'),
  daily: element('daily'), controls: element('controls'), race: element('race-link'),
};
const SPEEDS = {Digit1: 1, Digit2: 2, Digit4: 4, Digit8: 8};  // the keys of the watched run's speeds

// An address as the desktop takes one (app/settings/server_address.cpp): http:// or https://, a host,
// maybe a port and a path, printable, without a query or a '/' at its end; null (told) otherwise.
function serverAddress(named) {
  const url = named.replace(/\/+$/, '');
  if (/^https?:\/\/[!-.0-~][!-~]*$/.test(url) && !/[?#]/.test(url)) return url;
  console.error('murko: ?server= takes an address http://HOST[:PORT] or https://..., not ' +
    JSON.stringify(named));
  return null;
}

// The server the page plays for: the one ?server= names, else the one it came from when that
// serves it under /play/; null (nothing changes) anywhere else.
export const server = (() => {
  const named = params.get('server');
  if (named) return serverAddress(named);
  const own = /^https?:$/.test(location.protocol) && location.pathname.startsWith('/play/');
  return own ? location.origin : null;
})();

// The run watched: its id, and where the table link came from (its rank, a daily table's day).
export const watching = server && params.get('watch') ? {
  id: params.get('watch'), rank: Number(params.get('rank')) || 0, daily: params.get('daily'),
} : null;

// The run raced: its id.
export const racing = server && !watching && params.get('race') ? params.get('race') : null;

const tableUrl = (table) => server + (table || '/');

// The server's words as plain text: a '?' for each character that steers a display rather than
// shows (control codes, the direction overrides), at most 200 characters.
const printable = (text) => [...String(text)].slice(0, 200).join('')
  .replace(/[\u0000-\u001f\u007f-\u009f\u202a-\u202e\u2066-\u2069]/g, '?');

// A line on the strip, with a link (a path of the server's, or a whole address) when given.
function show(text, label, href) {
  strip.text.textContent = printable(text);
  strip.link.textContent = printable(label || '');
  strip.link.hidden = !label;
  if (label) strip.link.href = href;
}

// The game's line for the player: a place in a table, why a run was not taken, or a race's split
// (which shows the strip on a page that plays for no server too).
export function note(text, table) {
  strip.bar.hidden = false;
  show(text, table ? 'the table' : '', tableUrl(table));
}

const scoresUrl = (offset, limit) => server + '/api/scores?offset=' + offset + '&limit=' + limit +
  (watching.daily ? '&daily=' + encodeURIComponent(watching.daily) : '');

const getJson = (url) => fetch(url).then((r) => r.ok ? r.json()
  : Promise.reject(new Error(url + ' answered ' + r.status)));

// The watched run's row and the next one down: where the link said, else found page by page.
function findRows(offset = 0) {
  if (watching.rank > 0 && offset === 0) {
    return getJson(scoresUrl(watching.rank - 1, 2)).then(({scores}) =>
      scores[0] && scores[0].id === watching.id ? scores : (watching.rank = 0, findRows()));
  }
  return getJson(scoresUrl(offset, 1000)).then(({scores}) => {
    const at = scores.findIndex((row) => row.id === watching.id);
    if (at >= 0) return scores.slice(at, at + 2);
    return scores.length === 1000 && offset < 10000 ? findRows(offset + 1000) : [];
  });
}

let next = null;  // the row after the watched run's, or null

// The watched run's recording and rows; the title names its player and score.
function watchArgs() {
  return Promise.all([recordingOf(watching.id), findRows().catch(() => [])]).then(([recording, rows]) => {
    const [row] = rows;
    next = rows[1] || null;
    const who = row ? `${row.name} (${row.score.toLocaleString('en')})` : 'run ' + watching.id;
    document.title = 'Murko-Dog: watching ' + printable(who);
    show('Watching ' + who, 'the table', tableUrl(watching.daily ? '/?daily=' + watching.daily
      : '/'));
    return {argv: ['--play', 'watch.rec', '--frames', 'end'], files: {'watch.rec': recording}};
  });
}

const recordingOf = (id) => fetch(server + '/api/runs/' + encodeURIComponent(id)).then((r) =>
  r.ok ? r.text() : Promise.reject(new Error('no run ' + id + ' on ' + server)));

// Today's ticket when the raced run is one of day's daily run (?daily=DAY) and DAY is today: the
// race is then the day's ranked run. Null otherwise, or when none of a ticket's form comes.
function dailyTicket(day) {
  if (!day) return Promise.resolve(null);
  return fetch(server + '/api/daily').then((r) => r.ok ? r.json() : {})
    .then((today) => today.day === day && /^[\w-]{1,128}$/.test(today.ticket) ? today.ticket : null,
      () => null);
}

// The raced run's recording among the files, the game told to race it (on the day's ticket for a
// run of today's daily run); a run that does not come is told, and the game plays without a ghost.
function raceArgs(argv, files) {
  return Promise.all([recordingOf(racing), dailyTicket(params.get('daily'))])
    .then(([recording, ticket]) => {
      show('Racing run ' + racing + (ticket ? ' on today\'s daily run' : ''), 'the table',
        tableUrl(ticket ? '/?daily=' + params.get('daily') : '/'));
      return {argv: argv.concat(ticket ? ['--ticket', ticket] : [], ['--race', 'race.rec']),
        files: Object.assign({}, files, {'race.rec': recording})};
    }, (e) => {
      show('No ghost to race: ' + e.message, 'the table', tableUrl('/'));
      return {argv, files};
    });
}

// The command line and files the game starts with: a watched run's, or the page's own with the
// server added (and a raced run's).
export function gameArgs(custom) {
  if (watching) return watchArgs();
  const argv = (custom.argv || []).map(String);
  if (server) argv.push('--scores-server', server);
  if (racing) return raceArgs(argv, custom.files);
  return Promise.resolve({argv, files: custom.files});
}

// The watched run has ended: the page says so and offers the next one down the table, and to race
// the one watched.
export function ended() {
  strip.race.href = '?race=' + encodeURIComponent(watching.id);
  strip.race.hidden = false;
  const link = next && `?watch=${encodeURIComponent(next.id)}&rank=${next.rank}` +
    (watching.daily ? '&daily=' + encodeURIComponent(watching.daily) : '');
  show('The run has ended.', next ? `Next: ${next.name} (${next.score.toLocaleString('en')})`
    : 'the table', next ? link : tableUrl('/'));
  strip.controls.hidden = true;
}

let current = 1;  // the watched run's speed

// 0 pauses the watched run, or lets it go on; 1, 2, 4 and 8 set its speed (and let it go on).
function speed(factor) {
  const {game} = page;
  if (!game) return;
  if (factor === 0 || game._WebPaused()) togglePause();
  if (factor > 0) game._WebSetSpeed(current = factor);
  for (const b of strip.controls.querySelectorAll('button'))
    b.classList.toggle('on', Number(b.dataset.speed) === (factor === 0 ? 0 : current));
}

// The watched run's keys: the game's pause keys and Space pause it, 1, 2, 4 and 8 set its speed,
// the fullscreen key works; nothing else reaches the game.
function watchKey(e) {
  if (!page.facts || e.repeat || e.ctrlKey || e.metaKey || e.altKey) return;
  const code = usage(e.code);
  if (e.code === 'Space' || pausesWith(code)) speed(0);
  else if (e.code in SPEEDS) speed(SPEEDS[e.code]);
  else if (code === page.facts.fullscreenKey) toggleFullscreen();
  else return;
  e.preventDefault();
}

// The strip shows while the page plays for a server or watches a run.
export function listen() {
  if (!server) return;
  strip.bar.hidden = false;
  document.body.classList.toggle('watching', !!watching);
  if (watching) {
    strip.controls.hidden = false;
    strip.controls.addEventListener('click', (e) => {
      if (e.target.dataset.speed) speed(Number(e.target.dataset.speed));
    });
    window.addEventListener('keydown', watchKey);
    return;
  }
  if (racing) return;  // the race's own line is on the strip
  show('Playing for the world table', 'the table', tableUrl('/'));
  strip.daily.hidden = false;
  strip.daily.addEventListener('click', () => {
    if (!page.game) return;
    page.game._WebDailyRun();
    show('Daily run: asking for the day\'s seed…', '', '');  // the game tells what came
  });
}
