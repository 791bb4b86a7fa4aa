// Loads the game: checks what the browser offers, downloads the program and the first
// data package with a progress bar, starts the game behind the start screen and, once
// its first frame is up, fetches the other levels' pictures. A tap on the start screen
// unlocks the sound and lets the game run.
(function () {
  "use strict";
  const $ = (id) => document.getElementById(id);
  const params = new URLSearchParams(location.search);
  const stepByStep = params.has("step");  // frames only when asked (tests)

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

  if ("serviceWorker" in navigator && !params.has("nosw")) {
    navigator.serviceWorker.register("sw.js").catch((e) => console.warn("offline play unavailable: " + e));
  }

  const page = (window.hoPage = { loadStart: performance.now(), bytesBeforeFirstFrame: 0, levelsLoaded: false });

  async function download(files, onBytes) {
    const buffers = {};
    for (const f of files) {
      const response = await fetch(f.name);
      if (!response.ok) throw new Error(f.name + ": " + response.status + " " + response.statusText);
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
      buffers[f.name] = bytes.buffer;
    }
    return buffers;
  }

  function addScript(src) {
    return new Promise((resolve, reject) => {
      const s = document.createElement("script");
      s.src = src;
      s.onload = resolve;
      s.onerror = () => reject(new Error("cannot load " + src));
      document.body.appendChild(s);
    });
  }

  function loadLevels(list) {
    const names = new Set(list.later.map((f) => "datafile_" + f.name));
    const remove = Module.removeRunDependency;
    Module.removeRunDependency = function (id) {
      if (names.delete(id) && names.size === 0) {
        page.levelsLoaded = true;
        console.log("all levels loaded");
      }
      return remove.apply(this, arguments);
    };
    for (const s of list.laterScripts) addScript(s).catch((e) => console.error("error: " + e.message));
  }

  function showStart() {
    $("loading").hidden = true;
    const start = $("start");
    start.hidden = false;
    $("cover").classList.add("over-game");
    const begin = (event) => {
      event.preventDefault();
      const sdl = Module.SDL2;
      if (sdl && sdl.audioContext && sdl.audioContext.state !== "running") sdl.audioContext.resume();
      $("cover").hidden = true;
      Module.canvas.focus();
      Module._ho_begin(stepByStep ? 1 : 0);
      page.begun = true;
      // A tablet's back button goes back in the page's history: one entry of our own
      // turns it into the game's back key instead of leaving the game.
      history.pushState({ game: true }, "");
      window.addEventListener("popstate", () => {
        history.pushState({ game: true }, "");
        Module._ho_back();
      });
    };
    start.addEventListener("pointerup", begin, { once: true });
    start.focus();
  }

  async function run() {
    const list = await (await fetch("files.json")).json();
    const total = list.first.reduce((n, f) => n + f.size, 0);
    let loaded = 0;
    const buffers = await download(list.first, (n) => {
      loaded += n;
      $("fill").style.width = Math.min(100, (100 * loaded) / total).toFixed(1) + "%";
      $("bytes").textContent = megabytes(loaded) + " of " + megabytes(total);
    });
    page.bytesBeforeFirstFrame = loaded;
    window.Module = {
      canvas: $("canvas"),
      hoSeed: parseInt(params.get("seed") || "0", 10) || 0,
      wasmBinary: buffers[list.wasm],
      getPreloadedPackage: (name) => buffers[name],
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      onFirstFrame: () => {
        page.firstFrameAt = performance.now();  // since the page load began
        page.firstFrame = page.firstFrameAt - page.loadStart;
        showStart();
        loadLevels(list);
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
    for (const s of list.scripts) await addScript(s);
  }

  run().catch((e) => {
    console.error("error: " + e.message);
    problem("The game could not be loaded (" + e.message + "). Check the connection and reload the page.");
  });
})();
