// The page's side of the game: canvas size and safe area, the input queue,
// the save files in IndexedDB, sound on the first touch, and pause while the
// page is hidden. The game's web backend reads all of it once a frame.
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  'use strict';
  const canvas = document.getElementById('canvas');
  const params = new URLSearchParams(location.search);
  const web = {
    events: [],
    layout: { width: 1, height: 1, safe: [0, 0, 1, 1], generation: 0 },
    wasHidden: false,
    firstFrameMs: -1,
    frames: [],  // [wall ms between frames, ms the game worked in that frame]
    stateWanted: null,
    state: null,
    saving: false,
    dirty: false,
    savedCount: 0,
  };
  Module.gtWeb = web;
  Module.canvas = canvas;

  // The data directory lives in IndexedDB; the content is packed beside the page.
  Module.arguments = ['--data-dir', '/data', '--content', '/content'];
  if (params.has('seed')) Module.arguments.push('--seed', String(parseInt(params.get('seed'), 10) || 1));

  // The engine logs to stderr with its level first; the console gets the same level.
  Module.print = (t) => console.log(t);
  Module.printErr = (t) => {
    if (t.startsWith('[error]')) console.error(t);
    else if (t.startsWith('[warning]')) console.warn(t);
    else console.log(t);
  };
  Module.setStatus = (t) => {
    const s = document.getElementById('status');
    if (s) s.textContent = t ? t.replace(/\(.*\)/, '') : '';
  };

  // Layout: the game is portrait. A portrait window is filled; a wider one
  // shows the game in a phone-shaped column in the middle.
  const probe = document.getElementById('safe-probe');
  // ?safe-area=TOP,RIGHT,BOTTOM,LEFT (CSS pixels) shows how a phone's cut-outs move the panels.
  const forced = (params.get('safe-area') || '').split(',').map(Number);
  if (forced.length === 4 && forced.every((v) => v >= 0)) probe.style.padding = forced.map((v) => v + 'px').join(' ');
  const maxPixels = 1920;  // the long side, as the UI is drawn for 1080 x 1920
  function layout() {
    const vw = window.innerWidth, vh = window.innerHeight;
    let w = vw, h = vh;
    if (vw > vh * 0.75) w = Math.round(vh * 9 / 16);
    const left = Math.round((vw - w) / 2), top = 0;
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    canvas.style.left = left + 'px';
    canvas.style.top = top + 'px';
    let k = window.devicePixelRatio || 1;
    if (Math.max(w, h) * k > maxPixels) k = maxPixels / Math.max(w, h);
    const bw = Math.max(1, Math.round(w * k)), bh = Math.max(1, Math.round(h * k));
    if (canvas.width !== bw) canvas.width = bw;
    if (canvas.height !== bh) canvas.height = bh;
    // CSS safe-area insets, clipped to the canvas, in canvas pixels from the bottom-left.
    const cs = getComputedStyle(probe);
    const inset = (side) => parseFloat(cs.getPropertyValue('padding-' + side)) || 0;
    const x0 = Math.max(left, inset('left')), x1 = Math.min(left + w, vw - inset('right'));
    const y0 = Math.max(top, inset('top')), y1 = Math.min(top + h, vh - inset('bottom'));
    const sx = bw / w, sy = bh / h;
    // A touch phone held sideways shows the portrait column and asks to be turned.
    const phone = (navigator.maxTouchPoints || 0) > 0 && Math.min(vw, vh) < 600;
    web.layout = {
      width: bw, height: bh, sideways: phone && vw > vh,
      safe: [(x0 - left) * sx, (top + h - y1) * sy, Math.max(0, x1 - x0) * sx, Math.max(0, y1 - y0) * sy],
      generation: web.layout.generation + 1,
    };
  }
  layout();
  window.addEventListener('resize', layout);
  window.addEventListener('orientationchange', layout);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', layout);

  // Input: page coordinates to canvas pixels, origin bottom-left.
  function toCanvas(clientX, clientY) {
    const r = canvas.getBoundingClientRect();
    return [(clientX - r.left) * canvas.width / r.width, (r.bottom - clientY) * canvas.height / r.height];
  }
  const kMouse = 0;
  let mouseDown = false;
  function push(type, id, clientX, clientY) {
    const [x, y] = toCanvas(clientX, clientY);
    web.events.push({ type, id, x, y });
  }
  function touches(type) {
    return (e) => {
      if (document.getElementById('ended')) return;  // its own tap reloads the page
      e.preventDefault();  // no scrolling, zooming or mouse events made up from the touch
      for (const t of e.changedTouches) push(type, 1 + (t.identifier & 0xffff), t.clientX, t.clientY);
    };
  }
  const opts = { passive: false };
  // The whole page takes fingers, not only the game's column: beside it in
  // landscape a drag still steers (its points lie outside the canvas, which
  // the game's buttons never take).
  window.addEventListener('touchstart', touches(1), opts);
  window.addEventListener('touchmove', touches(2), opts);
  window.addEventListener('touchend', touches(3), opts);
  window.addEventListener('touchcancel', touches(4), opts);
  canvas.addEventListener('mousedown', (e) => {
    if (e.button !== 0) return;
    mouseDown = true;
    push(1, kMouse, e.clientX, e.clientY);
  });
  window.addEventListener('mousemove', (e) => { if (mouseDown) push(2, kMouse, e.clientX, e.clientY); });
  window.addEventListener('mouseup', (e) => {
    if (e.button !== 0 || !mouseDown) return;
    mouseDown = false;
    push(3, kMouse, e.clientX, e.clientY);
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  const keys = { ' ': 'space', ArrowLeft: 'left', ArrowRight: 'right', ArrowUp: 'up', ArrowDown: 'down',
                 Escape: 'escape', Enter: 'enter', F12: 'f12', a: 'a', d: 'd', n: 'n', r: 'r', s: 's' };
  window.addEventListener('keydown', (e) => {
    if (e.repeat) return;
    const k = keys[e.key.length === 1 ? e.key.toLowerCase() : e.key];
    if (k) web.events.push({ type: 5, id: 0, x: 0, y: 0, key: k });
  });

  // Browsers start sound only after the player touches the page.
  function audioContexts() {
    const list = [];
    if (typeof AL !== 'undefined' && AL.contexts)
      for (const id in AL.contexts) if (AL.contexts[id] && AL.contexts[id].audioCtx) list.push(AL.contexts[id].audioCtx);
    return list;
  }
  let unlocked = false;
  function unlock() {
    if (document.hidden) return;
    for (const ac of audioContexts()) if (ac.state === 'suspended') ac.resume().then(() => { unlocked = true; });
  }
  for (const ev of ['touchend', 'pointerup', 'mousedown', 'keydown', 'click'])
    document.addEventListener(ev, unlock, true);

  // A hidden page runs no frames (the browser gives it none) and is silent.
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      web.wasHidden = true;
      lastFrame = -1;  // the time away is no frame's
      for (const ac of audioContexts()) ac.suspend();
    } else if (unlocked) {
      for (const ac of audioContexts()) ac.resume();
    }
  });

  // Saves: the data directory is an IndexedDB-backed folder. Every file the
  // game finishes writing (or renames over an old one) is written back in
  // one IndexedDB transaction, so the store holds either the old or the new file.
  function saveSoon() {
    web.dirty = true;
    if (web.saving) return;
    web.saving = true;
    setTimeout(function save() {
      web.dirty = false;
      FS.syncfs(false, (err) => {
        if (err) console.warn('saves could not be written to the browser store: ' + err);
        else web.savedCount++;
        if (web.dirty) setTimeout(save, 0);
        else web.saving = false;
      });
    }, 0);
  }
  const inData = (p) => typeof p === 'string' && (p === '/data' || p.startsWith('/data/'));
  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    // Every way a file under the data directory is finished: closed after
    // writing, renamed over an old one, removed, or written in place (SQLite).
    const watch = (name, paths) => {
      const original = FS[name];
      FS[name] = function () {
        const result = original.apply(this, arguments);
        if (paths(arguments).some(inData)) saveSoon();
        return result;
      };
    };
    watch('close', (a) => [a[0] && (a[0].flags & 3) ? a[0].path : null]);
    watch('write', (a) => [a[0] && a[0].path]);
    watch('rename', (a) => [a[0], a[1]]);
    watch('unlink', (a) => [a[0]]);
    addRunDependency('saves');
    // One tab plays at a time: each writes back a whole snapshot of the
    // folder, so a second one would overwrite what the first stored. A later
    // tab says the game is open elsewhere and starts once that tab lets go.
    const load = () => keepDamagedAside(() => FS.syncfs(true, (err) => {
      if (err) console.warn('the browser store could not be read; starting with new progress: ' + err);
      removeRunDependency('saves');
    }));
    if (!navigator.locks) return load();
    const holdForever = () => new Promise(() => {});  // released when the page goes
    navigator.locks.request('globetrot saves', { ifAvailable: true }, (lock) => {
      if (lock) {
        load();
        return holdForever();
      }
      web.elsewhere = true;
      const note = document.createElement('div');
      note.id = 'elsewhere';
      note.textContent = 'The game is open in another tab. It starts here once that tab is closed.';
      // A reload waits a moment for the page it replaces to let go: no note for that.
      const shown = setTimeout(() => document.body.appendChild(note), 400);
      navigator.locks.request('globetrot saves', () => {
        web.elsewhere = false;
        clearTimeout(shown);
        note.remove();
        load();
        return holdForever();
      });
      return undefined;
    });
  });

  // A record the folder cannot be rebuilt from (no usable mode, a file
  // without contents) would make the whole load fail and the next write-back
  // drop every record. Such a record is kept aside as NAME.damaged, a plain
  // file with whatever bytes it had, as the desktop keeps an unreadable file.
  function keepDamagedAside(then) {
    let req;
    try {
      req = indexedDB.open('/data', 21);  // the folder's store, as the file system opens it
    } catch (e) {
      return then();
    }
    req.onupgradeneeded = (e) => {
      const store = e.target.result.createObjectStore('FILE_DATA');
      store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    req.onerror = () => then();
    req.onsuccess = () => {
      const db = req.result;
      const tx = db.transaction(['FILE_DATA'], 'readwrite');
      const store = tx.objectStore('FILE_DATA');
      const keys = new Set();
      store.openCursor().onsuccess = (e) => {
        const cursor = e.target.result;
        if (cursor) {
          keys.add(cursor.key);
          cursor.continue();
          return;
        }
        const check = [...keys];
        const next = () => {
          if (!check.length) return;
          const key = check.shift();
          store.get(key).onsuccess = (g) => {
            const r = g.target.result;
            const mode = r && typeof r.mode === 'number' ? r.mode : 0;
            // What the file system's own load accepts: a folder, or a file with bytes.
            const bytes = r && (typeof r.contents === 'string' || ArrayBuffer.isView(r.contents));
            const usable = FS.isDir(mode) || (FS.isFile(mode) && bytes);
            if (!usable && typeof key === 'string') {
              let target = key + '.damaged';
              for (let n = 1; keys.has(target); n++) target = key + '.damaged.' + n;
              keys.add(target);
              const kept = r && ArrayBuffer.isView(r.contents) ? r.contents : new Uint8Array(0);
              store.put({ timestamp: new Date(), mode: 0o100644, contents: kept }, target);
              store.delete(key);
              console.warn('the browser store held an unreadable record for ' + key + '; it was kept aside as ' + target);
            }
            next();
          };
        };
        next();
      };
      tx.oncomplete = () => { db.close(); then(); };
      tx.onabort = () => { db.close(); then(); };
    };
  }

  // The browser may clear a site's storage when space runs short unless the
  // page asks it to keep it. Asked once there is progress to lose: after the
  // first won level (the game calls levelWon on every win; one ask a visit).
  web.storage = { asked: false, persisted: null };
  web.levelWon = () => {
    if (web.storage.asked || !navigator.storage || !navigator.storage.persist) return;
    web.storage.asked = true;
    navigator.storage.persisted()
      .then((already) => already || navigator.storage.persist())
      .then((kept) => { web.storage.persisted = kept; })
      .catch((e) => { web.storage.persisted = false; console.warn('persistent storage could not be asked for: ' + e); });
  };

  // Progress to and from a file: the game hands over the text to keep, and
  // takes what the player picks at its next frame (never mid-frame).
  web.picked = null;
  web.download = (name, text) => {
    const url = URL.createObjectURL(new Blob([text], { type: 'application/json' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  };
  web.pickFile = () => {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = '.json,application/json';
    input.addEventListener('change', () => {
      const f = input.files && input.files[0];
      // Larger than any progress file: not read at all.
      if (!f) return;
      if (f.size > 4 * 1048576) { web.picked = ''; return; }
      f.text().then((t) => { web.picked = t; }, () => { web.picked = ''; });
    });
    input.click();
  };
  // After an import: the page starts again once the new saves are in the store.
  web.restart = () => {
    const wait = () => { if (web.saving || web.dirty) setTimeout(wait, 50); else location.reload(); };
    setTimeout(wait, 0);
  };

  let lastWake = -1, lastFrame = -1;
  web.frameStart = () => { lastWake = performance.now(); };
  web.frameEnd = () => {
    const now = performance.now();
    if (lastFrame >= 0 && web.frames.length < 100000) web.frames.push([now - lastFrame, now - lastWake]);
    lastFrame = now;
  };
  // When the WebAssembly and the content are in and main starts: the rest of
  // the time to the first picture is the game's own start-up.
  Module.onRuntimeInitialized = () => { web.runtimeMs = performance.now(); };
  web.started = () => {
    web.firstFrameMs = performance.now();
    const l = document.getElementById('loading');
    if (l) l.remove();
  };
  // After Quit the page has no game: a tap starts it again.
  web.ended = () => {
    const d = document.createElement('div');
    d.id = 'ended';
    d.textContent = 'Tap to play again';
    d.addEventListener('click', () => location.reload());
    document.body.appendChild(d);
  };
  // Frame figures for the page: mean and 99th percentile of the frame interval
  // and of the game's own work per frame, in ms.
  web.frameStats = () => {
    const stat = (i) => {
      const v = web.frames.map((f) => f[i]).sort((a, b) => a - b);
      if (!v.length) return { mean: 0, p99: 0 };
      return { mean: v.reduce((a, b) => a + b, 0) / v.length, p99: v[Math.min(v.length - 1, Math.floor(v.length * 0.99))] };
    };
    return { frames: web.frames.length, interval: stat(0), work: stat(1) };
  };
})();
