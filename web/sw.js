// The web edition's service worker: keeps the site's files for offline play. Each build names its
// version, and a new one takes over at once; its caches are named after the site's own address,
// so that two sites of one origin keep theirs apart, and a page open when a new version comes is
// served the files of the version it was loaded from until it closes.
'use strict';
const VERSION = '@VERSION@';  // a digest of the site's files, written in by scripts/web.sh
const FILES = ['./', @FILES@];  // the site, written in by scripts/web.sh
const SITE = 'murko ' + self.registration.scope;  // this site's caches begin so
const CACHE = SITE + ' ' + VERSION;  // this version's files
const PAGES = SITE + ' pages';  // for each open page of the site, the cache it was loaded from
const EARLIER = /^murko-[0-9a-f]{16}$/;  // the cache of an earlier build, named by its version only

// A page's entry in PAGES.
const pageKey = (id) => self.registration.scope + '?murko-page=' + encodeURIComponent(id);

// Once a version has taken over: the caches of this site that no open page was loaded from go,
// with the entries of pages that have closed and an earlier build's cache of this site.
async function tidy() {
  const open = new Set((await self.clients.matchAll({includeUncontrolled: true, type: 'window'}))
    .map((client) => client.id));
  const pages = await caches.open(PAGES);
  const used = new Set([CACHE, PAGES]);
  for (const request of await pages.keys()) {
    if (open.has(new URL(request.url).searchParams.get('murko-page')))
      used.add(await (await pages.match(request)).text());
    else await pages.delete(request);
  }
  for (const name of await caches.keys()) {
    const gone = name.startsWith(SITE + ' ') ? !used.has(name)
      : EARLIER.test(name) && !!(await (await caches.open(name)).match('./'));
    if (gone) await caches.delete(name);
  }
}

self.addEventListener('install', (event) => {
  const fresh = FILES.map((file) => new Request(file, {cache: 'reload'}));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(fresh))
    .then(() => self.skipWaiting()));
});

// (A newer version being installed meanwhile would lose its cache: the tidying is left to it.)
self.addEventListener('activate', (event) => {
  event.waitUntil((self.registration.installing ? Promise.resolve() : tidy())
    .then(() => self.clients.claim()));
});

// A page of the site comes from this version's cache, which is noted for it; what a page asks for
// after comes from the cache it was noted with. Anything the cache lacks, other pages included,
// comes from the network.
async function answer(event) {
  const request = event.request;
  let cacheName = CACHE;
  if (request.mode !== 'navigate') {
    const noted = event.clientId && await (await caches.open(PAGES)).match(pageKey(event.clientId));
    if (noted) cacheName = await noted.text();
  }
  const hit = await caches.match(request, {cacheName, ignoreSearch: true});
  if (hit && request.mode === 'navigate' && event.resultingClientId) {
    const noted = pageKey(event.resultingClientId);
    event.waitUntil(caches.open(PAGES).then((pages) => pages.put(noted, new Response(CACHE))));
  }
  return hit || fetch(request);
}

self.addEventListener('fetch', (event) => {
  if (event.request.method === 'GET') event.respondWith(answer(event));
});
