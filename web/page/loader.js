// Loads the game: checks what the browser offers, downloads the program and the start
// package with a progress bar, starts the game behind the cover and, once its first
// frame is up, fetches the other levels' packages one by one (the next level to play
// first). Every file is named with its content's hash (?v=), so a stale HTTP cache
// can never hand back an old one, and each is kept in the browser's cache storage as
// it arrives, so whatever came plays offline. The game asks how far each level's
// package has come (Module.hoArrived) and keeps a level waiting under its lock until
// it is in. Of the languages' word pictures only the shown language's come before the
// first frame: the game keeps a copy of its language setting where the page can read
// it (LANGUAGE_KEY), and a language chosen later is fetched at once, the game waiting
// under a veil meanwhile. A tap anywhere on the cover unlocks the sound and lets the
// game run.
(function () {
  "use strict";
  const $ = (id) => document.getElementById(id);
  const params = new URLSearchParams(location.search);
  const stepByStep = params.has("step");  // frames only when asked (tests)
  const useWorker = "serviceWorker" in navigator && !params.has("nosw");
  const FILES_CACHE = "hidden-objects-files";
  // The game's language setting as it last stored it: a language code, or "device".
  const LANGUAGE_KEY = "hidden-objects-language";
  // The game's surface: 4:3, drawn at the design size or, on a screen that shows more
  // pixels than that, at twice it (where the double-density pictures are exact).
  const DESIGN = { width: 1024, height: 768 };

  function problem(text) {
    $("loading").hidden = true;
    $("start").hidden = true;
    $("problem").hidden = false;
    $("problem").textContent = text;
  }

  function megabytes(n) {
    return (n / 1048576).toFixed(1) + " MB";
  }

  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
    problem("This browser cannot run the game: it has no WebAssembly. Please open it in a current " +
            "browser (or turn WebAssembly back on).");
    return;
  }
  let storage = false;
  try {
    storage = !!window.indexedDB;
  } catch (e) {
    storage = false;
  }
  if (!storage) {
    $("note").hidden = false;
    $("note").textContent = "This browser keeps no saved games here (IndexedDB is off, as in some " +
                            "private windows): you can play, but progress is lost when the page closes.";
  }

  const page = (window.hoPage = { loadStart: performance.now(), bytesBeforeFirstFrame: 0, levelsLoaded: false,
                                  arrived: {}, words: { en: 1 }, updateReady: false });

  // ---- the shape: a 4:3 surface letterboxed in the window, a turn picture in portrait ----
  const sharp = Math.min(window.innerWidth, (window.innerHeight * 4) / 3) * (window.devicePixelRatio || 1) >=
                1.5 * DESIGN.width;
  const surface = sharp ? { width: 2 * DESIGN.width, height: 2 * DESIGN.height } : DESIGN;
  page.surface = surface;

  function fitCanvas() {
    const w = window.innerWidth;
    const h = window.innerHeight;
    const scale = Math.min(w / DESIGN.width, h / DESIGN.height);
    const cw = Math.floor(DESIGN.width * scale);
    const ch = Math.floor(DESIGN.height * scale);
    const canvas = $("canvas");
    canvas.style.width = cw + "px";
    canvas.style.height = ch + "px";
    canvas.style.left = Math.floor((w - cw) / 2) + "px";
    canvas.style.top = Math.floor((h - ch) / 2) + "px";
    const portrait = h > w;
    if (portrait !== page.portrait) {
      page.portrait = portrait;
      $("turn").hidden = !portrait;
      pauseForPage();
    }
  }

  // ---- sound and steps pause with the page: a hidden tab or a tablet held upright ----
  function pauseForPage() {
    const away = document.hidden || page.portrait === true || page.veiled === true;
    page.paused = away;
    if (window.Module && Module._ho_pause) Module._ho_pause(away ? 1 : 0);
    const sdl = window.Module && Module.SDL2;
    const audio = sdl && sdl.audioContext;
    if (!audio || !page.begun) return;
    if (away && audio.state === "running") audio.suspend();
    if (!away && audio.state === "suspended") audio.resume();
  }
  document.addEventListener("visibilitychange", pauseForPage);
  window.addEventListener("resize", fitCanvas);
  window.addEventListener("orientationchange", fitCanvas);
  fitCanvas();

  // ---- files: from the cache storage when there, else the network, kept as they arrive ----
  let filesCache = null;
  async function openFilesCache() {
    if (!("caches" in window)) return null;
    try {
      return await caches.open(FILES_CACHE);
    } catch (e) {
      return null;  // cache storage refused (a private window): fetch every time
    }
  }

  // The bytes of url; onBytes(n) as they come. Kept in the cache storage unless the
  // service worker, which keeps what passes it, already does.
  async function getFile(url, onBytes) {
    const hit = filesCache && (await filesCache.match(url));
    const fromCache = !!hit;
    const response = hit || (await fetch(url));
    if (!response.ok) throw new Error(url.split("?")[0] + ": " + response.status + " " + response.statusText);
    const reader = response.body.getReader();
    const parts = [];
    let got = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      got += value.length;
      onBytes(value.length);
    }
    const bytes = new Uint8Array(got);
    let at = 0;
    for (const p of parts) {
      bytes.set(p, at);
      at += p.length;
    }
    return { bytes: bytes.buffer, fromCache };
  }

  function keep(url, bytes) {
    if (!filesCache || (navigator.serviceWorker && navigator.serviceWorker.controller)) return Promise.resolve();
    return filesCache.put(url, new Response(bytes, { headers: { "Content-Length": String(bytes.byteLength) } }))
      .catch((e) => console.warn("cannot keep " + url + " for offline play: " + e));
  }

  function addScript(src) {
    return new Promise((resolve, reject) => {
      const s = document.createElement("script");
      s.src = src;
      s.onload = resolve;
      s.onerror = () => reject(new Error("cannot load " + src.split("?")[0]));
      document.body.appendChild(s);
    });
  }

  // ---- the levels' packages, one by one once the first frame is up ----
  const waitingPackages = new Map();  // data file name -> resolve, until its files are in place
  function watchPackages() {
    if (page.watchingPackages) return;
    page.watchingPackages = true;
    const remove = Module.removeRunDependency;
    Module.removeRunDependency = function (id) {
      const result = remove.apply(this, arguments);
      const name = String(id).replace(/^datafile_/, "");
      const done = waitingPackages.get(name);
      if (done) {
        waitingPackages.delete(name);
        done();
      }
      return result;
    };
  }

  async function loadPackage(pack, buffers, onBytes) {
    const { bytes, fromCache } = await getFile(pack.url, onBytes);
    buffers[pack.name] = bytes;
    if (!fromCache) await keep(pack.url, bytes);
    const placed = new Promise((resolve) => waitingPackages.set(pack.name, resolve));
    await addScript(pack.script);
    await placed;
    delete buffers[pack.name];
  }

  // The next level to play first, then the ones after it, then those before.
  function levelOrder(levels) {
    let next = 2;
    try {
      next = JSON.parse(UTF8ToString(Module._ho_state())).CompleteLevel + 1;
    } catch (e) {
      next = 2;
    }
    return [...levels].sort((a, b) => ((a.level - next + 100) % 100) - ((b.level - next + 100) % 100));
  }

  async function loadLevel(l, buffers) {
    const packs = sharp ? [...l.packs, ...l.sharpPacks] : l.packs;
    const total = packs.reduce((n, p) => n + p.size, 0) || 1;
    let got = 0;
    try {
      for (const p of packs) {
        await loadPackage(p, buffers, (n) => {
          got += n;
          page.arrived[l.level] = Math.min(0.99, got / total);
        });
      }
      page.arrived[l.level] = 1;
    } catch (e) {
      page.arrived[l.level] = 0;
      throw e;
    }
  }

  // ---- the languages' words: the shown language's with the start, the others after ----
  function storedLanguage() {
    try {
      return localStorage.getItem(LANGUAGE_KEY) || "device";
    } catch (e) {
      return "device";  // no storage for the page: the device's language
    }
  }

  // The first of the browser's languages, in the user's order, that the game has (as the
  // game picks it for "like the device"); English when none is.
  function deviceLanguage(known) {
    const tags = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ""];
    for (const tag of tags) {
      const m = /^([a-z]{2})([-_.@]|$)/i.exec(String(tag));
      if (m && known.includes(m[1].toLowerCase())) return m[1].toLowerCase();
    }
    return "en";
  }

  function languageToShow(list) {
    const known = ["en", ...Object.keys(list.languages)];
    const stored = storedLanguage();
    return known.includes(stored) ? stored : deviceLanguage(known);
  }

  function wordPacks(list, code) {
    const words = list.languages[code];
    if (!words) return [];
    return sharp ? [...words.packs, ...words.sharpPacks] : words.packs;
  }

  const wordsLoading = {};  // language code -> its packages' promise, while they come
  function loadWords(list, buffers, code) {
    if (page.words[code] === 1) return Promise.resolve();
    if (!wordsLoading[code]) {
      wordsLoading[code] = (async () => {
        for (const p of wordPacks(list, code)) await loadPackage(p, buffers, () => {});
        page.words[code] = 1;
      })().finally(() => delete wordsLoading[code]);
    }
    return wordsLoading[code];
  }

  // While a newly chosen language's words are on their way, a veil over the game, which
  // waits (no steps, no sound); its next screen then shows the right words.
  function veil(on) {
    page.veiled = on;
    $("veil").hidden = !on;
    pauseForPage();
  }

  // The game stored its language setting (setting: a code or "device"; shown: the code
  // it shows): kept for the next visit's start. 1 if those words are here, else 0 and
  // they are fetched at once, the game told by _ho_words_arrived when they are in (or
  // could not come: then it shows the common pictures, never a missing one).
  function languageStored(list, buffers, setting, shown) {
    try {
      localStorage.setItem(LANGUAGE_KEY, setting);
    } catch (e) {
      // no storage for the page: the next visit starts in the device's language
    }
    page.wordsWanted = shown;
    if (page.words[shown] === 1 || !list.languages[shown]) {
      if (page.veiled) veil(false);
      return 1;
    }
    veil(true);
    watchPackages();  // before the first frame too: a launch may wait for these words
    loadWords(list, buffers, shown)
      .catch((e) => console.warn("the words of " + shown + " could not be loaded: " + e.message))
      .then(() => {
        if (page.wordsWanted !== shown) return;  // another language was chosen meanwhile
        veil(false);
        Module._ho_words_arrived();
      });
    return 0;
  }

  // After the first frame, one by one: the next level to play, the other languages'
  // words (small, and wanted at once when a parent picks one), the other levels.
  async function loadLater(list, buffers) {
    const levels = levelOrder(list.levels).map((l) => ({ name: "level " + l.level, load: () => loadLevel(l, buffers) }));
    const words = Object.keys(list.languages).sort()
      .map((code) => ({ name: "the words of " + code, load: () => loadWords(list, buffers, code) }));
    const pending = [...levels.slice(0, 1), ...words, ...levels.slice(1)];
    while (pending.length > 0) {
      const failed = [];
      for (const part of pending) {
        try {
          await part.load();
        } catch (e) {
          failed.push(part);
        }
      }
      if (failed.length === 0) break;
      // No network for now: what came plays; the rest is tried again when it is back.
      console.log("not loaded yet: " + failed.map((part) => part.name).join(", ") + "; trying again later");
      await new Promise((resolve) => {
        window.addEventListener("online", resolve, { once: true });
        setTimeout(resolve, 20000);
      });
      pending.splice(0, pending.length, ...failed);
    }
    page.levelsLoaded = true;
    console.log("all levels loaded");
  }

  // ---- updates: a new version waits in the service worker, taken at a return to the menu ----
  function watchForUpdates(registration) {
    const check = () => {
      if (registration.waiting && navigator.serviceWorker.controller && !page.updateReady) {
        page.updateReady = true;
        page.waitingWorker = registration.waiting;
        console.log("a new version is ready; it starts at the next return to the menu");
        // Still on the cover: nothing is lost by switching now.
        if (!page.begun) switchToNewVersion();
      }
    };
    registration.addEventListener("updatefound", () => {
      const worker = registration.installing;
      if (worker) worker.addEventListener("statechange", () => worker.state === "installed" && check());
    });
    check();
  }

  function switchToNewVersion() {
    page.switching = true;
    navigator.serviceWorker.addEventListener("controllerchange", () => location.reload());
    // Progress is in IndexedDB before the page goes.
    const go = () => page.waitingWorker.postMessage("take-over");
    try {
      FS.syncfs(false, go);
    } catch (e) {
      go();
    }
  }

  // Twice a second: a return to the menu (from the map, a level or the corner, not the
  // splash) with a new version waiting switches to it;
  // the first finished level asks the browser to keep the game's storage for good.
  function watchGame() {
    let lastScene = "";
    setInterval(() => {
      if (!Module._ho_state || page.switching) return;
      const state = JSON.parse(UTF8ToString(Module._ho_state()));
      if (state.CompleteLevel >= 1 && !page.persistAsked && navigator.storage && navigator.storage.persist) {
        page.persistAsked = true;
        navigator.storage.persist().then((granted) => (page.persisted = granted), () => {});
      }
      const returned = lastScene !== "" && lastScene !== "SplashScreen" && lastScene !== "MainScreen";
      if (page.updateReady && state.scene === "MainScreen" && returned) {
        switchToNewVersion();
      }
      lastScene = state.scene;
    }, 500);
  }

  function showStart() {
    $("loading").hidden = true;
    $("start").hidden = false;
    const cover = $("cover");
    cover.classList.add("over-game");
    const begin = (event) => {
      event.preventDefault();
      const sdl = Module.SDL2;
      if (sdl && sdl.audioContext && sdl.audioContext.state !== "running") sdl.audioContext.resume();
      cover.hidden = true;
      Module.canvas.focus();
      Module._ho_begin(stepByStep ? 1 : 0);
      page.begun = true;
      pauseForPage();
      // A tablet's back button goes back in the page's history: one entry of our own
      // turns it into the game's back key instead of leaving the game.
      history.pushState({ game: true }, "");
      window.addEventListener("popstate", () => {
        history.pushState({ game: true }, "");
        Module._ho_back();
      });
    };
    // Anywhere on the cover: a small child taps the picture, not the button.
    cover.addEventListener("pointerup", begin, { once: true });
    $("start").focus();
  }

  async function afterFirstFrame(list, buffers, fresh) {
    // The start files first, then the worker (which finds them kept), then the levels.
    for (const f of fresh) await keep(f.url, buffers[f.name]);
    for (const f of fresh) delete buffers[f.name];
    if (useWorker) {
      try {
        const registration = await navigator.serviceWorker.register("sw.js");
        watchForUpdates(registration);
        if (navigator.serviceWorker.controller) registration.update().catch(() => {});
        // The worker keeps the start first (so a short visit already plays offline);
        // the levels follow, though not forever after a worker that cannot install.
        await Promise.race([navigator.serviceWorker.ready, new Promise((r) => setTimeout(r, 15000))]);
      } catch (e) {
        console.warn("offline play unavailable: " + e);
      }
    }
    watchGame();
    await loadLater(list, buffers);
  }

  async function run() {
    filesCache = await openFilesCache();
    const list = await (await fetch("files.json", { cache: "no-cache" })).json();
    page.version = list.version;
    list.languages = list.languages || {};
    for (const l of list.levels) page.arrived[l.level] = 0;
    const shown = languageToShow(list);
    page.startLanguage = shown;
    const first = [list.program.wasm, ...list.start, ...wordPacks(list, shown), ...(sharp ? list.sharpStart : [])];
    const total = first.reduce((n, f) => n + f.size, 0);
    let loaded = 0;
    const buffers = {};
    const fresh = [];
    for (const f of first) {
      const got = await getFile(f.url, (n) => {
        loaded += n;
        $("fill").style.width = Math.min(100, (100 * loaded) / total).toFixed(1) + "%";
        $("bytes").textContent = megabytes(loaded) + " of " + megabytes(total);
      });
      buffers[f.name] = got.bytes;
      if (!got.fromCache) fresh.push(f);
    }
    page.bytesBeforeFirstFrame = loaded;
    page.startFiles = first.map((f) => f.name);
    page.words[shown] = 1;
    window.Module = {
      canvas: $("canvas"),
      hoSeed: parseInt(params.get("seed") || "0", 10) || 0,
      hoSurface: surface,
      hoArrived: (level) => (level in page.arrived ? page.arrived[level] : 1),
      hoLanguageStored: (setting, shown) => languageStored(list, buffers, setting, shown),
      wasmBinary: buffers[list.program.wasm.name],
      getPreloadedPackage: (name) => buffers[name],
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      onFirstFrame: () => {
        page.firstFrameAt = performance.now();  // since the page load began
        page.firstFrame = page.firstFrameAt - page.loadStart;
        watchPackages();
        showStart();
        afterFirstFrame(list, buffers, fresh).catch((e) => console.error("error: " + e.message));
      },
      onStorageUnavailable: () => {
        $("note").hidden = false;
        $("note").textContent = "Saved games could not be read from this browser's storage (IndexedDB); progress " +
                                "is kept only until the page closes.";
      },
      onNoCanvas: (why) => problem("The game cannot draw in this browser (" + why + ")."),
      onGameEnded: () => {
        $("cover").hidden = false;
        $("cover").classList.remove("over-game");
        problem("Thanks for playing! Reload the page to play again.");
        $("problem").style.color = "#234";
      },
    };
    for (const f of first) if (f.script) await addScript(f.script);
    await addScript(list.program.script);
  }

  run().catch((e) => {
    console.error("error: " + e.message);
    problem("The game could not be loaded (" + e.message + "). Check the connection and reload the page.");
  });
})();
