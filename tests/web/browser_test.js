// The web build in a real browser: Debian's Chromium, headless, driven through
// the DevTools protocol (puppeteer-core) on a phone-sized touch screen.
//
//   node tests/web/browser_test.js URL [--shots DIR] [--figures FILE] [--peer URL]
//
// It checks that the main menu is drawn, that "Got it" and "Play" pressed by
// touch start a run that ends (won or lost), that a reload brings back the
// coins and the level reached, and that the console shows no errors; that the
// big files come compressed and the manifest is complete, that a won level
// asks for persistent storage, and that with the network gone the page loads
// from its service worker and plays a level. It prints the figures the README
// quotes: what a first visit transfers, time to first picture, frame times.
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');

const args = process.argv.slice(2);
const url = args[0];
const opt = (name) => { const i = args.indexOf(name); return i > 0 ? args[i + 1] : null; };
const shots = opt('--shots');
const figuresFile = opt('--figures');
const peerUrl = opt('--peer');
if (!url) {
  console.error('usage: browser_test.js URL [--shots DIR] [--figures FILE] [--peer URL]');
  process.exit(2);
}
const chromium = process.env.GT_CHROMIUM || '/usr/bin/chromium';
// A phone: 390 x 844 points at two pixels a point, with touch.
const phone = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

const failures = [];
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures.push(what);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// What the game shows (active objects, labels, buttons and where the asked-for
// ones are), answered by the game at its next frame.
async function state(page, find = []) {
  await page.evaluate((f) => { Module.gtWeb.state = null; Module.gtWeb.stateWanted = f; }, find);
  await page.waitForFunction(() => Module.gtWeb.state !== null, { timeout: 20000 });
  return page.evaluate(() => Module.gtWeb.state);
}

async function until(page, what, test, timeoutMs, find = []) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const s = await state(page, find);
    if (test(s)) return s;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what + '; the screen shows: ' + s.active.join(', '));
    await sleep(250);
  }
}

// A finger tap on a button, found by its label, at its place on the canvas.
async function tap(page, text) {
  const s = await until(page, '"' + text + '" on screen', (st) => st.find[text], 20000, [text]);
  const [x, y] = s.find[text];
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const px = box.left + (x / s.screen[0]) * box.width;
  const py = box.top + (1 - y / s.screen[1]) * box.height;
  await page.touchscreen.tap(px, py);
  console.log(`     tapped "${text}" at ${px.toFixed(0)}, ${py.toFixed(0)}`);
}

// Loads the page and waits for its first picture; the time is from the start of navigation.
async function load(page, reload) {
  if (reload) await page.reload({ waitUntil: 'load' });
  else await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.Module && Module.gtWeb && Module.gtWeb.firstFrameMs > 0, { timeout: 60000 });
  const t = await page.evaluate(() => [Module.gtWeb.runtimeMs, Module.gtWeb.firstFrameMs]);
  console.log(`     loaded and started in ${t[0].toFixed(0)} ms, first picture at ${t[1].toFixed(0)} ms`);
  return t[1];
}

// The empty page: its first picture from the start of navigation, its heap, and
// the interval of its frames over a second, in a tab of its own.
async function emptyPage(browser, reload) {
  const page = await browser.newPage();
  await page.emulate({ viewport: phone, userAgent: await browser.userAgent() });
  await page.goto(peerUrl, { waitUntil: 'load' });
  if (reload) await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.emptyFirstFrameMs > 0, { timeout: 60000 });
  const firstPictureMs = await page.evaluate(() => window.emptyFirstFrameMs);
  const heap = await heapMb(page);
  const intervalMs = await page.evaluate(() => new Promise((resolve) => {
    const times = [];
    const tick = (t) => {
      times.push(t);
      if (times.length < 61) requestAnimationFrame(tick);
      else resolve((times[times.length - 1] - times[0]) / (times.length - 1));
    };
    requestAnimationFrame(tick);
  }));
  await page.close();
  return { firstPictureMs, heapMb: heap, intervalMs };
}

// The WebAssembly heap of the page, in MB.
async function heapMb(page) {
  return page.evaluate(() => {
    const bytes = typeof wasmMemory !== 'undefined' ? wasmMemory.buffer.byteLength
                : (window.Module && Module.HEAPU8 ? Module.HEAPU8.length : 0);
    return bytes / 1048576;
  });
}

// Distinct colours in a screenshot, counted in the page (no image library needed).
async function colours(page, png) {
  const probe = await page.browser().newPage();
  const n = await probe.evaluate(async (data) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < px.length && seen.size < 1000; i += 4 * 97) seen.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
    return seen.size;
  }, png.toString('base64'));
  await probe.close();
  return n;
}

async function shot(page, name) {
  const png = await page.screenshot({ type: 'png' });
  if (shots) {
    fs.mkdirSync(shots, { recursive: true });
    fs.writeFileSync(path.join(shots, name), png);
  }
  return png;
}

// ---- the site: what a first visit transfers, offline play, persistent storage

// What the first load fetched over the network, from the page's resource
// timing: the bytes on the wire, and whether the big files came compressed.
async function transfer(page) {
  return page.evaluate(() => {
    const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')];
    const files = {};
    let bytes = 0;
    for (const e of entries) {
      const name = new URL(e.name).pathname.split('/').pop() || 'index.html';
      bytes += e.transferSize;
      files[name] = { transfer: e.transferSize, encoded: e.encodedBodySize, decoded: e.decodedBodySize };
    }
    return { bytes, files };
  });
}

// The service worker of the first load has kept the site once it is active.
async function offlineReady(page) {
  await page.waitForFunction(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    return !!(r && r.active && r.active.state === 'activated' && navigator.serviceWorker.controller);
  }, { timeout: 60000, polling: 500 });
}

// With the network gone, the game loads from the service worker's cache and
// plays a level; no request reaches the network. The saves are cleared first
// (the cache stays), so the level is the first one, which a run left to
// itself finishes.
async function playOffline(browser) {
  const page = await browser.newPage();
  await page.emulate({ viewport: phone, userAgent: await browser.userAgent() });
  const cdp = await page.createCDPSession();
  await cdp.send('Storage.clearDataForOrigin', { origin: new URL(url).origin, storageTypes: 'indexeddb' });
  const fromNetwork = [];
  page.on('response', (r) => { if (!r.fromServiceWorker() && !r.url().startsWith('data:')) fromNetwork.push(r.url()); });
  await page.setOfflineMode(true);
  await load(page, false);
  check(fromNetwork.length === 0, 'offline, every file of the page comes from the service worker' +
        (fromNetwork.length ? ': ' + fromNetwork.join(', ') : ''));
  await sleep(1500);
  const menu = await state(page);
  check(menu.active.includes('Main Menu'), 'offline, the main menu is up');
  if (menu.active.includes('Got it')) await tap(page, 'Got it');
  await tap(page, 'Play');
  const end = await until(page, 'a won or lost run offline',
                          (s) => s.active.includes('Level Passed') || s.active.includes('Level Failed'), 180000);
  check(true, 'offline, a level was played to its end: ' + (end.active.includes('Level Passed') ? 'won' : 'lost'));
  await page.setOfflineMode(false);
  await page.close();
}

// After a won level the page has asked the browser to keep its storage.
async function storageAsked(page, won) {
  if (!won) {
    check(true, 'persistent storage: no level won in this run, nothing to ask for yet');
    return;
  }
  await page.waitForFunction(() => Module.gtWeb.storage.persisted !== null, { timeout: 20000 });
  const s = await page.evaluate(() => Module.gtWeb.storage);
  check(s.asked, `after the first won level the page asked for persistent storage (granted: ${s.persisted})`);
}

async function checkManifest(page) {
  const m = await page.evaluate(async () => (await fetch(document.querySelector('link[rel=manifest]').href)).json());
  const icon = (size, purpose) => m.icons.some((i) => i.sizes === size && (i.purpose || 'any').split(' ').includes(purpose));
  check(!!m.id && icon('192x192', 'any') && icon('512x512', 'any') && icon('512x512', 'maskable'),
        'the manifest has an id, 192 and 512 px icons and a maskable one');
  check(Array.isArray(m.screenshots) && m.screenshots.length > 0 && Array.isArray(m.categories) && m.categories.includes('games'),
        'the manifest has screenshots and the games category');
  const missing = [];
  for (const f of [...m.icons, ...m.screenshots]) {
    const r = await page.evaluate(async (src) => (await fetch(src)).status, f.src);
    if (r !== 200) missing.push(f.src + ' ' + r);
  }
  check(missing.length === 0, 'every icon and screenshot of the manifest is served' + (missing.length ? ': ' + missing.join(', ') : ''));
}

// ---- a game controller through the browser's Gamepad API

// A stand-in pad in the standard layout, whose buttons the test presses:
// Start pauses a run, and A presses the button in focus (Resume).
async function gamepad(browser) {
  const page = await browser.newPage();
  await page.emulate({ viewport: phone, userAgent: await browser.userAgent() });
  await page.evaluateOnNewDocument(() => {
    const pad = { id: 'stand-in pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
                  axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
    window.gtTestPad = pad;
    navigator.getGamepads = () => [pad];
  });
  const press = async (button) => {
    await page.evaluate((b) => { gtTestPad.buttons[b] = { pressed: true, value: 1 }; gtTestPad.timestamp++; }, button);
    await sleep(300);
    await page.evaluate((b) => { gtTestPad.buttons[b] = { pressed: false, value: 0 }; gtTestPad.timestamp++; }, button);
    await sleep(300);
  };
  await load(page, false);
  await sleep(1500);
  const menu = await state(page);
  if (menu.active.includes('Got it')) await tap(page, 'Got it');
  await tap(page, 'Play');
  await sleep(2500);
  await press(9);  // Start
  const paused = await until(page, 'the pause panel after Start on the pad', (s) => s.active.includes('Paused'), 10000)
    .then(() => true, () => false);
  check(paused, 'a game controller\'s Start pauses the run in the browser');
  await press(0);  // A, on Resume
  const resumed = await until(page, 'the run again after A on the pad', (s) => !s.active.includes('Paused'), 10000)
    .then(() => true, () => false);
  check(resumed, 'its A presses the button in focus (Resume)');
  await page.close();
}

// ---- progress to a file and back

// Settings' Export progress downloads the progress; after the site's storage
// is cleared, Import progress with that file (through the file picker) brings
// the coins, the level reached and the save files (locks, worlds, skins) back.
// A damaged copy is refused first and changes nothing.
async function moveProgress(browser) {
  const page = await browser.newPage();
  await page.emulate({ viewport: phone, userAgent: await browser.userAgent() });
  const dir = fs.mkdtempSync(path.join(require('os').tmpdir(), 'gt-progress-'));
  const cdp = await page.createCDPSession();
  await cdp.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: dir });
  const saveFiles = ['BiomeLock.save', 'EarthLock.save', 'UnlockedSkins.save'];
  const saves = () => page.evaluate((files) => files.map((f) => Array.from(FS.readFile('/data/' + f)).join(',')), saveFiles);
  try {
    await load(page, false);
    await sleep(1500);
    const before = await state(page);
    const savesBefore = await saves();
    await tap(page, 'Settings');
    await tap(page, 'Export Progress');
    const file = path.join(dir, 'globetrot-progress.json');
    for (let i = 0; i < 100 && !fs.existsSync(file); i++) await sleep(100);
    check(fs.existsSync(file), 'Export progress downloads the progress file');
    if (!fs.existsSync(file)) return;

    await cdp.send('Storage.clearDataForOrigin', { origin: new URL(url).origin, storageTypes: 'indexeddb' });
    await load(page, true);
    await sleep(1500);
    const fresh = await state(page);
    check(parseInt(fresh.labels['Coin Text'], 10) === 0, 'with the site\'s storage cleared the game starts afresh');
    if (fresh.active.includes('Got it')) await tap(page, 'Got it');

    const pick = async (f) => {
      await tap(page, 'Settings');
      const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 10000 }), tap(page, 'Import Progress')]);
      await chooser.accept([f]);
    };
    const good = fs.readFileSync(file, 'utf8');
    const damaged = path.join(dir, 'damaged.json');
    fs.writeFileSync(damaged, good.replace(/"PlayerCoins",\s*"int",\s*/, (m) => m + '1'));
    await page.evaluate(() => { window.gtNotReloaded = true; });
    await pick(damaged);
    await sleep(1500);
    const refused = await state(page);
    const stayed = await page.evaluate(() => window.gtNotReloaded === true);
    check(stayed && parseInt(refused.labels['Coin Text'], 10) === 0 &&
          refused.problems.some((p) => p.includes('progress not imported') && p.includes('checksum')),
          'a damaged progress file is refused, says why, and changes nothing');
    if (refused.active.includes('Close')) await tap(page, 'Close');

    await Promise.all([page.waitForNavigation({ waitUntil: 'load', timeout: 30000 }), pick(file)]);
    await page.waitForFunction(() => window.Module && Module.gtWeb && Module.gtWeb.firstFrameMs > 0, { timeout: 60000 });
    await sleep(1500);
    const back = await state(page);
    check(back.labels['Coin Text'] === before.labels['Coin Text'] && back.labels['Level Text'] === before.labels['Level Text'],
          `after the import the coins and the level are back (${back.labels['Coin Text']}, ${JSON.stringify(back.labels['Level Text'])})`);
    const savesAfter = await saves();
    check(saveFiles.every((f, i) => savesAfter[i] === savesBefore[i]),
          'after the import the worlds, level locks and skins are back byte for byte');
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
    await page.close();
  }
}

(async () => {
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    // Software WebGL 2 (SwiftShader), as on a machine without a GPU.
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
           '--autoplay-policy=user-gesture-required'],
  });
  const figures = {};
  try {
    const page = await browser.newPage();
    await page.emulate({ viewport: phone, userAgent: await browser.userAgent() });
    const problems = [];
    page.on('console', (m) => {
      if (m.type() === 'error') problems.push('console: ' + m.text());
    });
    page.on('pageerror', (e) => problems.push('page error: ' + e.message));
    page.on('requestfailed', (r) => problems.push('request failed: ' + r.url()));
    page.on('response', (r) => { if (r.status() >= 400) problems.push(`HTTP ${r.status()}: ${r.url()}`); });

    // The peer first: an empty page built with the same flags (bench/peer/empty_page.cpp),
    // loaded afresh and again, as the game is below.
    if (peerUrl) {
      figures.empty = await emptyPage(browser, false);
      figures.empty.reloadMs = (await emptyPage(browser, true)).firstPictureMs;
    }

    figures.firstPictureMs = await load(page, false);
    figures.heapAtFirstPictureMb = await heapMb(page);
    console.log(`     first picture ${figures.firstPictureMs.toFixed(0)} ms after navigation`);
    figures.transfer = await transfer(page);
    const big = ['globetrot.wasm', 'globetrot.data'].map((f) => figures.transfer.files[f]);
    check(big.every((f) => f && f.encoded < f.decoded),
          'the WebAssembly and the packed content come compressed (' +
          big.map((f) => f ? (f.encoded / 1048576).toFixed(2) + ' of ' + (f.decoded / 1048576).toFixed(2) + ' MB' : 'not loaded').join(', ') + ')');
    await checkManifest(page);
    await sleep(1500);  // the menu's clips settle

    // The menu's frames, two seconds of them.
    await page.evaluate(() => { Module.gtWeb.frames = []; });
    await sleep(2000);
    figures.menuFrames = await page.evaluate(() => Module.gtWeb.frameStats());

    const menu = await state(page);
    check(menu.active.includes('Main Menu'), 'the main menu is up');
    const coinsBefore = parseInt(menu.labels['Coin Text'], 10);
    const levelBefore = menu.labels['Level Text'];
    // A screen reader meets a named application and hears what the screen offers.
    const a11y = await page.evaluate(() => {
      const c = document.getElementById('canvas'), r = document.getElementById('screen-now');
      return { role: c.getAttribute('role'), label: c.getAttribute('aria-label') || '',
               live: r ? r.getAttribute('aria-live') : null, text: r ? r.textContent : '' };
    });
    check(a11y.role === 'application' && a11y.label.includes('Globetrot'), 'the canvas has a role and a name');
    // On a first launch the tutorial is on top of the menu.
    check(a11y.live === 'polite' && (a11y.text.includes('Got it') || a11y.text.includes('Play')),
          `the live region reads the screen on top ("${a11y.text}")`);
    const png = await shot(page, 'web_main_menu.png');
    check((await colours(page, png)) > 20, 'the main menu is drawn (the screenshot is not one colour)');

    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      return (await fetch(link.href)).json();
    });
    check(manifest.orientation === 'portrait' && manifest.display === 'fullscreen' && manifest.icons.length > 0,
          'the web app manifest asks for a full-screen portrait game with an icon');

    // A run, by touch.
    if (menu.active.includes('Got it')) await tap(page, 'Got it');
    await tap(page, 'Play');
    await page.evaluate(() => { Module.gtWeb.frames = []; });
    await sleep(2500);
    await shot(page, 'web_run.png');

    // Another tab in front hides the page: no frames run; back in front, the run is paused.
    const other = await browser.newPage();
    await other.bringToFront();
    await sleep(300);
    const hidden = await page.evaluate(() => [document.visibilityState, Module.gtWeb.frames.length]);
    await sleep(1000);
    const hiddenLater = await page.evaluate(() => Module.gtWeb.frames.length);
    check(hidden[0] === 'hidden' && hiddenLater === hidden[1],
          `a hidden page runs no frames (${hidden[0]}, ${hidden[1]} then ${hiddenLater} frames)`);
    await page.bringToFront();
    await other.close();
    await until(page, 'the pause panel', (s) => s.active.includes('Paused'), 20000);
    check(true, 'back in front, the run is paused');
    await shot(page, 'web_paused.png');
    await tap(page, 'Resume');
    const end = await until(page, 'a won or lost run',
                            (s) => s.active.includes('Level Passed') || s.active.includes('Level Failed'), 180000);
    figures.frames = await page.evaluate(() => Module.gtWeb.frameStats());
    figures.heapAfterRunMb = await heapMb(page);
    const won = end.active.includes('Level Passed');
    check(true, 'the run ended: ' + (won ? 'won' : 'lost'));
    await storageAsked(page, won);
    await sleep(1500);  // the panel's count-up
    await shot(page, won ? 'web_level_passed.png' : 'web_level_failed.png');

    // Progress in the browser: after the save reaches IndexedDB, a reload brings it back.
    await page.waitForFunction(() => !Module.gtWeb.saving && Module.gtWeb.savedCount > 0, { timeout: 20000 });
    // The simulated advertisement covers the page as it covers a phone.
    if (won) {
      await tap(page, 'Double Coins');
      await until(page, 'the advertisement overlay', (s) => s.ads && s.ads.overlay, 20000);
      await sleep(500);
      await shot(page, 'web_ad.png');
      check(true, 'the advertisement overlay is shown in the page');
    }
    figures.reloadFirstPictureMs = await load(page, true);
    await sleep(1500);
    const back = await state(page);
    check(back.active.includes('Main Menu') && !back.active.includes('Tutorial'),
          'after the reload the main menu is up without the first-launch tutorial');
    const coinsAfter = parseInt(back.labels['Coin Text'], 10);
    check(won ? coinsAfter > coinsBefore : coinsAfter === coinsBefore,
          `the coins of the run are still there after a reload (${coinsBefore} before the run, ${coinsAfter} after)`);
    if (won) check(back.labels['Level Text'] !== levelBefore, `the next level is still selected (${JSON.stringify(back.labels['Level Text'])})`);
    await shot(page, 'web_after_reload.png');

    check(back.problems.length === 0, 'the game logged no warnings or errors' + (back.problems.length ? ': ' + back.problems.join(' | ') : ''));
    check(problems.length === 0, 'the console shows no errors' + (problems.length ? ': ' + problems.join(' | ') : ''));

    // The screen's cut-outs (a notch of 47 points, a home bar of 34) reach the game's safe area.
    await page.goto(url + '?safe-area=47,0,34,0', { waitUntil: 'load' });
    await page.waitForFunction(() => window.Module && Module.gtWeb && Module.gtWeb.firstFrameMs > 0, { timeout: 60000 });
    const notch = await state(page);
    const [sw, sh] = notch.screen;
    const want = [0, 34 * 2, sw, sh - (47 + 34) * 2];
    check(notch.safeArea.every((v, i) => Math.abs(v - want[i]) < 1.5),
          `the CSS safe-area insets become the game's safe area (${notch.safeArea.map(Math.round)}, want ${want})`);
    await shot(page, 'web_safe_area.png');

    // A damaged store in the browser: the world's lock file is garbage. As on
    // the desktop the file is kept aside, the rest of the progress loads, and
    // the game starts. (The error it logs is expected here.)
    await page.evaluate(() => new Promise((resolve, reject) => {
      FS.writeFile('/data/EarthLock.save', new Uint8Array([0, 1, 0, 0, 0, 255, 255, 255, 255, 1, 0, 0, 0, 0, 0, 0, 0, 9]));
      FS.syncfs(false, (err) => (err ? reject(err) : resolve()));
    }));
    await load(page, true);
    await sleep(1500);
    const damaged = await state(page);
    const kept = await page.evaluate(() => FS.readdir('/data').filter((n) => n.startsWith('EarthLock.save.damaged')));
    check(damaged.active.includes('Main Menu'), 'with a damaged save file in the browser the game still starts');
    check(kept.length === 1, 'the damaged file is kept aside (' + kept.join(', ') + ')');
    check(parseInt(damaged.labels['Coin Text'], 10) === coinsAfter, 'the coins are untouched by the damaged save file');

    // A record the browser's file system cannot rebuild a file from (a save
    // with mode 0) is kept aside too, and the rest of the progress loads.
    await page.evaluate(() => new Promise((resolve, reject) => {
      const req = indexedDB.open('/data', 21);
      req.onerror = () => reject(req.error);
      req.onsuccess = () => {
        const tx = req.result.transaction(['FILE_DATA'], 'readwrite');
        tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0, contents: new Uint8Array([1, 2, 3]) },
                                        '/data/DesertLock.save');
        tx.oncomplete = () => { req.result.close(); resolve(); };
        tx.onerror = () => reject(tx.error);
      };
    }));
    await load(page, true);
    await sleep(1500);
    const malformed = await state(page);
    const keptRecord = await page.evaluate(() => {
      const names = FS.readdir('/data');
      return { kept: names.filter((n) => n.startsWith('DesertLock.save.damaged')),
               bytes: Array.from(FS.readFile('/data/DesertLock.save.damaged')) };
    });
    check(malformed.active.includes('Main Menu') && !malformed.active.includes('Tutorial'),
          'with a malformed record the game starts with its progress, not afresh');
    check(keptRecord.kept.length === 1 && keptRecord.bytes.join() === '1,2,3',
          'the malformed record is kept aside with its bytes (' + keptRecord.kept.join(', ') + ')');
    check(parseInt(malformed.labels['Coin Text'], 10) === coinsAfter, 'the coins are untouched by the malformed record');

    // One tab plays at a time: a second one says the game is open elsewhere,
    // loads nothing meanwhile, and starts with the first one's progress once
    // that tab is closed, so neither overwrites the other's saves.
    const second = await browser.newPage();
    await second.emulate({ viewport: phone, userAgent: await browser.userAgent() });
    await second.goto(url, { waitUntil: 'load' });
    await second.waitForFunction(() => window.Module && Module.gtWeb && Module.gtWeb.elsewhere === true, { timeout: 60000 });
    await sleep(1500);
    const waiting = await second.evaluate(() => [Module.gtWeb.firstFrameMs,
                                                 (document.getElementById('elsewhere') || {}).textContent || '']);
    check(waiting[0] < 0 && waiting[1].includes('open in another tab'),
          `a second tab waits, saying the game is open in another tab (${JSON.stringify(waiting[1])})`);
    await page.close();
    await second.waitForFunction(() => Module.gtWeb.firstFrameMs > 0, { timeout: 60000 });
    await sleep(1500);
    const taken = await state(second);
    check(taken.active.includes('Main Menu') && parseInt(taken.labels['Coin Text'], 10) === coinsAfter &&
          !(await second.evaluate(() => !!document.getElementById('elsewhere'))),
          'once the first tab is closed the second starts with its progress');
    await offlineReady(second);
    await second.close();  // one game at a time on the store
    await playOffline(browser);
    await gamepad(browser);
    await moveProgress(browser);
  } catch (e) {
    check(false, 'the browser test ran to its end: ' + e.message);
  } finally {
    await browser.close();
  }
  const e = figures.empty;
  if (e && figures.firstPictureMs) {
    console.log(`     first picture ${figures.firstPictureMs.toFixed(0)} ms, the empty page's ${e.firstPictureMs.toFixed(0)} ms ` +
                `(${(figures.firstPictureMs / e.firstPictureMs).toFixed(2)}x); on a reload ` +
                `${(figures.reloadFirstPictureMs || 0).toFixed(0)} ms, the empty page's ${e.reloadMs.toFixed(0)} ms`);
    console.log(`     page memory (WebAssembly heap): ${(figures.heapAtFirstPictureMb || 0).toFixed(0)} MB at the first ` +
                `picture, ${(figures.heapAfterRunMb || 0).toFixed(0)} MB after a run; the empty page's ${e.heapMb.toFixed(0)} MB`);
  }
  const m = figures.menuFrames;
  if (m && e) {
    console.log(`     main menu frames: ${m.frames}, interval mean ${m.interval.mean.toFixed(1)} ms (p99 ${m.interval.p99.toFixed(1)}), ` +
                `game work mean ${m.work.mean.toFixed(1)} ms (p99 ${m.work.p99.toFixed(1)}); the empty page's interval ` +
                `${e.intervalMs.toFixed(1)} ms`);
  }
  const f = figures.frames;
  if (f) {
    console.log(`     frames in the run: ${f.frames}, interval mean ${f.interval.mean.toFixed(1)} ms (p99 ${f.interval.p99.toFixed(1)}), ` +
                `game work mean ${f.work.mean.toFixed(1)} ms (p99 ${f.work.p99.toFixed(1)})`);
  }
  if (figures.transfer) {
    const mb = figures.transfer.bytes / 1048576;
    console.log(`     a first visit transferred ${mb.toFixed(2)} MB (aim: 4 MB or less)`);
  }
  if (figuresFile) fs.writeFileSync(figuresFile, JSON.stringify(figures, null, 2) + '\n');
  console.log(failures.length ? `browser test: ${failures.length} failed` : 'browser test: all passed');
  process.exit(failures.length ? 1 : 0);
})();
