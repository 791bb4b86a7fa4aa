// A family's visits to the web game over a slow link that the page and its service
// worker share (tools/serve_web.py --throttle: one link for every connection, so the
// worker cannot escape it as it escapes a page's own throttling):
//  - first visit: the first frame; the connection drops as soon as the worker has kept
//    the start; the child plays level 1 (step by step; the page then asks for lasting
//    storage), finds level 2 waiting under its
//    lock with a ring, the connection comes back, level 2 opens and plays with every
//    picture (never a placeholder);
//  - offline after that short visit: the page starts from the worker and plays what
//    arrived;
//  - an update with a stale HTTP cache (every file fresh for ten days): the returning
//    family sees the new version within the visit, taken at a return to the menu;
//  - an unchanged rebuild (--rebuilt DIR) has the same version and the same files;
//  - the shape: 4:3 letterboxed in a wide window, the turn picture upright, and a
//    hidden page is silent;
//  - the languages' words: a first visit on a German device starts with German's words
//    alone; French chosen in the grown-ups' page while its words are held back veils
//    the game until they come, and the menu then shows them; the returning visit starts
//    with French's words alone.
//
// Usage: node family_visits.mjs [--web DIR] [--rebuilt DIR] [--keep DIR]
//   --web      the built game's dist/ (default: build-web/dist)
//   --rebuilt  a second build of the same sources (its dist/), compared with --web
//   --keep     keep the pictures taken in DIR
// HO_WEB_THROTTLE sets the link (default 1600,150: kbit/s and ms per request).

import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { BrowserPlayer, check, frames, launchBrowser, readScript, results } from "./browser_kit.mjs";
import { serveDist } from "./served.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "../..");
const THROTTLE = process.env.HO_WEB_THROTTLE || "1600,150";
const LEVEL2 = [741, 516.5];  // level 2's button on the map's first page

function parseArgs(argv) {
  const options = { web: path.join(repo, "build-web/dist"), rebuilt: "", keep: "" };
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i].replace(/^--/, "");
    if (!(key in options) || argv[i + 1] === undefined) {
      console.error(`family_visits: bad argument ${argv[i]}\nusage: node family_visits.mjs [--web DIR] [--rebuilt DIR] [--keep DIR]`);
      process.exit(2);
    }
    options[key] = path.resolve(argv[i + 1]);
  }
  return options;
}

const state = (page) => page.evaluate(() => JSON.parse(UTF8ToString(Module._ho_state())));
const hoPage = (page, key) => page.evaluate((k) => window.hoPage[k], key);

// Sprites of the running scene whose picture was not there (the engine draws each as a
// magenta box), and the frame kept as a picture when asked.
async function placeholders(page, keepAs) {
  if (keepAs) {
    const url = await page.evaluate(() => {
      Module._ho_redraw();
      return Module.canvas.toDataURL("image/png");
    });
    fs.writeFileSync(keepAs, Buffer.from(url.split(",")[1], "base64"));
  }
  return (await state(page)).placeholders;
}

function watchErrors(page, errors) {
  page.on("console", (m) => {
    if (process.env.HO_WEB_VERBOSE) console.log(`page ${m.type()}: ${m.text()}`);
    if (m.type() === "error") errors.push(m.text());
  });
  page.on("pageerror", (e) => errors.push(String(e)));
}

async function tapLevel2(player) {
  await player.run([["tap", ...LEVEL2.map(String)], ["wait", "2.5"]]);
}

async function firstVisitAndOffline(options, shots) {
  let server = await serveDist(options.web, { throttle: THROTTLE });
  const port = server.port;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "ho-web-family-"));
  const browser = await launchBrowser(profile);
  const errors = [];
  try {
    const page = await browser.newPage();
    watchErrors(page, errors);
    await page.goto(`${server.url}?step&seed=1`);
    const player = new BrowserPlayer(page, shots);
    await player.start();
    const firstFrame = await hoPage(page, "firstFrame");
    check(firstFrame > 0, "first visit over the slow link: the first frame is up", `${(firstFrame / 1000).toFixed(1)} s`);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60000 });
    const arrivedThen = await page.evaluate(() => window.hoPage.arrived[2]);
    // The link drops the moment the worker has the start: level 2 is still on its way.
    await server.stop();
    check(arrivedThen < 1, "level 2 was still on its way when the link dropped", `arrived ${arrivedThen}`);

    await player.run(readScript(path.join(here, "play_level1.txt")));
    const played = await state(page);
    check(played.scene === "LevelScreen" && played.CompleteLevel === 1, "level 1 played on a first visit", JSON.stringify(played));
    await page.waitForFunction(() => window.hoPage.persistAsked === true, { timeout: 5000 }).catch(() => {});
    check(await hoPage(page, "persistAsked"), "after the first finished level the page asks to keep its storage");
    check((await placeholders(page, path.join(shots, "level2_waiting.png"))) === 0, "the map with level 2 waiting draws no placeholder");
    await tapLevel2(player);
    const refused = await state(page);
    check(refused.scene === "LevelScreen", "level 2, not here yet, does not start", JSON.stringify(refused));

    server = await serveDist(options.web, { throttle: THROTTLE, port });
    await page.evaluate(() => window.dispatchEvent(new Event("online")));
    await page.waitForFunction(() => window.hoPage.arrived[2] === 1, { timeout: 120000 });
    await player.advance(frames(0.5));
    check((await placeholders(page, path.join(shots, "level2_arrived.png"))) === 0, "level 2 arrived: the map opens it");
    await tapLevel2(player);
    const level2 = await state(page);
    check(level2.scene === "PlayArea", "level 2 starts once it is here", JSON.stringify(level2));
    const missing = await placeholders(page, path.join(shots, "level2_start.png"));
    check(missing === 0, "level 2 draws every picture (no placeholder)", `${missing} placeholders`);
    await player.advance(frames(2));
    await player.run([["key", "back"]]);

    // Offline after that short visit: whatever arrived plays.
    const arrived = await page.evaluate(() => Object.entries(window.hoPage.arrived).filter(([, a]) => a === 1).map(([l]) => l));
    await server.stop();
    await page.reload();
    await player.start();
    await player.advance(1);
    check((await state(page)).scene === "SplashScreen", "offline, the page starts from what the worker kept");
    await page.waitForFunction((n) => Object.values(window.hoPage.arrived).filter((a) => a === 1).length >= n,
                               { timeout: 20000 }, arrived.length).catch(() => {});
    const offlineArrived = await page.evaluate(() => Object.entries(window.hoPage.arrived).filter(([, a]) => a === 1).map(([l]) => l));
    check(offlineArrived.includes("2") && offlineArrived.length >= arrived.length,
          "offline, every level that arrived before is there again", `before ${arrived.join(",")}; offline ${offlineArrived.join(",")}`);
    await player.run([["wait", "1.6"], ["tap", "767", "255"], ["wait", "2.2"], ["tap", "512", "384"], ["wait", "0.6"]]);
    await tapLevel2(player);
    const offlinePlay = await state(page);
    check(offlinePlay.scene === "PlayArea" && (await placeholders(page)) === 0, "offline, level 2 plays with all its pictures",
          JSON.stringify(offlinePlay));
    const unexpected = errors.filter((e) => !/Failed to load resource|net::ERR|not loaded yet/.test(e));
    check(unexpected.length === 0, "no error lines in the page but the dropped link's", unexpected.slice(0, 3).join(" | "));
  } finally {
    await browser.close();
    await server.stop();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// A copy of dist with one changed file and its lists written again: the next version.
function nextVersion(dist) {
  const next = fs.mkdtempSync(path.join(os.tmpdir(), "ho-web-next-"));
  fs.cpSync(dist, next, { recursive: true });
  fs.appendFileSync(path.join(next, "page.css"), "\n/* the next version */\n");
  execFileSync("python3", [path.join(repo, "tools/web_files.py"), next]);
  return next;
}

async function updateWithStaleCache(options) {
  let server = await serveDist(options.web, { stale: true });
  const port = server.port;
  const next = nextVersion(options.web);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "ho-web-update-"));
  const browser = await launchBrowser(profile);
  try {
    const page = await browser.newPage();
    watchErrors(page, []);
    await page.goto(`${server.url}?step&seed=1`);
    const player = new BrowserPlayer(page, os.tmpdir());
    await player.start();
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60000 });
    const first = await hoPage(page, "version");
    await server.stop();
    server = await serveDist(next, { stale: true, port });
    const wanted = JSON.parse(fs.readFileSync(path.join(next, "files.json"), "utf8")).version;

    // The returning family: the page and its HTTP cache still hold the old files.
    await page.reload();
    await player.start();
    check((await hoPage(page, "version")) === first, "the returning visit starts on the version it has");
    await page.waitForFunction(() => window.hoPage.updateReady === true, { timeout: 60000 }).catch(() => {});
    check(await hoPage(page, "updateReady"), "the new version is noticed within the visit, despite the stale HTTP cache");
    // Into the map and back to the menu: the switch waits for that return.
    await player.run([["wait", "1.6"], ["tap", "767", "255"], ["wait", "2.2"]]);
    await new Promise((r) => setTimeout(r, 1200));
    check((await state(page)).scene === "LevelScreen" && (await hoPage(page, "version")) === first,
          "no switch away from the menu");
    await player.run([["key", "back"], ["wait", "1"]]);
    // The page keeps the progress, lets the new worker take over and loads again.
    await page.waitForFunction((v) => window.hoPage && window.hoPage.version === v, { timeout: 90000 }, wanted)
      .catch(() => {});
    check((await hoPage(page, "version")) === wanted, "at the return to the menu the new version takes over",
          `${first} -> ${await hoPage(page, "version")}, wanted ${wanted}`);
  } finally {
    await browser.close();
    await server.stop();
    fs.rmSync(profile, { recursive: true, force: true });
    fs.rmSync(next, { recursive: true, force: true });
  }
}

// The languages' word packages the page fetches are held back until release(code); a
// code in `free` passes at once.
function holdWords(page, free) {
  const waiting = new Map();
  const passing = new Set(free);
  page.on("request", (request) => {
    const m = /\/start-([a-z]{2})(-2x)?\.(data|js)/.exec(request.url());
    if (!m || passing.has(m[1])) return request.continue();
    if (!waiting.has(m[1])) waiting.set(m[1], []);
    waiting.get(m[1]).push(request);
  });
  return {
    release(code) {
      passing.add(code);
      for (const request of waiting.get(code) || []) request.continue();
      waiting.delete(code);
    },
  };
}

// What the page and the game had at the first frame, and what they have now.
const wordsNow = (page, codes) => page.evaluate((codes) => ({
  start: window.hoPage.startLanguage,
  startWords: window.hoPage.startFiles.map((n) => (/^start-([a-z]{2})\.data$/.exec(n) || [])[1]).filter(Boolean).join(","),
  // Whose start words are in place (a level's package brings its names in every language).
  words: codes.filter((c) => FS.analyzePath(`/res/${c}/MainTitle.png`).exists).join(","),
  stored: localStorage.getItem("hidden-objects-language"),
  state: JSON.parse(UTF8ToString(Module._ho_state())),
}), codes);

async function languages(options, shots) {
  const server = await serveDist(options.web);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "ho-web-words-"));
  const browser = await launchBrowser(profile);
  const codes = Object.keys(JSON.parse(fs.readFileSync(path.join(options.web, "files.json"), "utf8")).languages).sort();
  try {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(navigator, "languages", { get: () => ["de-DE", "de", "en"] });
      Object.defineProperty(navigator, "language", { get: () => "de-DE" });
    });
    await page.setRequestInterception(true);
    const words = holdWords(page, ["de"]);
    // Without the worker, so that the page's own requests are all there are to hold.
    await page.goto(`${server.url}?nosw&step&seed=1`);
    const player = new BrowserPlayer(page, shots);
    await player.start();
    const first = await wordsNow(page, codes);
    check(first.start === "de" && first.startWords === "de" && first.words === "de" && first.state.language === "de",
          "a first visit on a German device starts with German's words alone", JSON.stringify(first));
    check(first.stored === "device", "the game's setting (like the device) is kept where the page reads it", first.stored);

    // The grown-ups' page through its gate; the language from "like the device" to English, then French.
    await player.run([["wait", "1.6"], ["tap", "104", "722"], ["wait", "0.6"]]);
    const gate = (await player.state()).gate;
    check(gate.length === 4, "the grown-ups' gate is up", JSON.stringify(gate));
    for (const [x, y] of gate) await player.run([["tap", String(x), String(y)], ["wait", "0.3"]]);
    await player.run([["wait", "1.5"]]);
    check((await player.state()).scene === "SettingsScreen", "the grown-ups' page is open", (await player.state()).scene);
    await player.run([["tap", "900", "245"], ["wait", "0.3"]]);
    check(!(await hoPage(page, "veiled")) && (await player.state()).language === "en", "English needs nothing more: no veil");
    await player.run([["tap", "900", "245"], ["wait", "0.3"]]);
    const waiting = await page.evaluate(() => ({ veiled: window.hoPage.veiled, paused: window.hoPage.paused,
                                                 shown: !document.getElementById("veil").hidden }));
    check(waiting.veiled && waiting.paused && waiting.shown, "French chosen while its words are on their way: the game waits under a veil",
          JSON.stringify(waiting));
    await page.screenshot({ path: path.join(shots, "words_veil.png") });
    words.release("fr");
    await page.waitForFunction(() => window.hoPage.veiled === false, { timeout: 20000 }).catch(() => {});
    check(!(await hoPage(page, "veiled")) && !(await hoPage(page, "paused")), "the veil lifts once French's words are in");
    await player.run([["tap", "820", "125"], ["wait", "1.5"]]);
    const menu = await wordsNow(page, codes);
    const frenchTitle = await page.evaluate(() => FS.analyzePath("/res/fr/MainTitle.png").exists);
    check(menu.state.scene === "MainScreen" && menu.state.language === "fr" && frenchTitle && menu.state.placeholders === 0,
          "back on the menu, French words and no placeholder", JSON.stringify(menu));
    await player.run([["shot", "menu_in_french"]]);
    check(menu.stored === "fr", "the French choice is kept where the page reads it", menu.stored);

    // The returning visit: French stored, the device still German.
    await page.waitForFunction(() => JSON.parse(UTF8ToString(Module._ho_state())).saved > 0, { timeout: 10000 }).catch(() => {});
    await page.reload();
    await player.start();
    const back = await wordsNow(page, codes);
    // (German's words, kept from the first visit, may come from the cache right after the first frame.)
    check(back.start === "fr" && back.startWords === "fr" && back.words.split(",").includes("fr") &&
          back.state.language === "fr",
          "the returning visit starts with French's words alone", JSON.stringify(back));

    // The page's copy lost (its storage cleared, the game's kept): the page guesses German,
    // and the game waits for French's words before its first frame.
    await page.evaluate(() => localStorage.removeItem("hidden-objects-language"));
    await page.reload();
    await player.start();
    const lost = await wordsNow(page, codes);
    check(lost.startWords === "de" && lost.state.language === "fr" && lost.words.split(",").includes("fr") &&
          lost.state.placeholders === 0 && lost.stored === "fr",
          "with the page's copy lost, the first frame still waits for the game's French words", JSON.stringify(lost));
  } finally {
    await browser.close();
    await server.stop();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

function sameRebuild(options) {
  const list = (dir) => fs.readdirSync(dir).sort();
  const a = list(options.web);
  const b = list(options.rebuilt);
  const differing = a.filter((name) => !b.includes(name) ||
    !fs.readFileSync(path.join(options.web, name)).equals(fs.readFileSync(path.join(options.rebuilt, name))));
  const version = (dir) => JSON.parse(fs.readFileSync(path.join(dir, "files.json"), "utf8")).version;
  check(version(options.web) === version(options.rebuilt), "an unchanged rebuild has the same version",
        `${version(options.web)} and ${version(options.rebuilt)}`);
  check(differing.length === 0 && a.length === b.length, "an unchanged rebuild writes the same files",
        differing.slice(0, 5).join(" "));
}

async function shape(options, shots) {
  const server = await serveDist(options.web);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "ho-web-shape-"));
  const browser = await launchBrowser(profile, { width: 1280, height: 800 });
  try {
    const page = await browser.newPage();
    await page.goto(`${server.url}?nosw&seed=1`);
    await page.waitForFunction(() => window.hoPage && window.hoPage.firstFrame !== undefined, { timeout: 60000 });
    // A tap on the picture, not on the button, starts the game.
    await page.touchscreen.tap(100, 100);
    await page.waitForFunction(() => window.hoPage.begun === true, { timeout: 5000 }).catch(() => {});
    check(await hoPage(page, "begun"), "a tap anywhere on the cover starts the game");
    const box = await page.evaluate(() => {
      const r = Module.canvas.getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height, pixels: [Module.canvas.width, Module.canvas.height],
               bars: getComputedStyle(document.body).backgroundColor };
    });
    check(Math.abs(box.width / box.height - 4 / 3) < 0.01 && box.height === 800 && Math.abs(box.left * 2 + box.width - 1280) <= 1,
          "in a 1280 x 800 window the picture is 4:3, centred between bars", JSON.stringify(box));
    check(box.pixels[0] === 1024 && box.pixels[1] === 768, "the canvas keeps the game's 1024 x 768 surface", box.pixels.join("x"));
    await page.screenshot({ path: path.join(shots, "wide_window.png") });

    const audio = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none");
    await page.waitForFunction(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === "running",
                               { timeout: 5000 }).catch(() => {});
    const playing = await audio();
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, "hidden", { value: h, configurable: true });
      Object.defineProperty(document, "visibilityState", { value: h ? "hidden" : "visible", configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
    await setHidden(true);
    await page.waitForFunction(() => Module.SDL2.audioContext.state === "suspended", { timeout: 5000 }).catch(() => {});
    const hiddenState = await audio();
    await setHidden(false);
    await page.waitForFunction(() => Module.SDL2.audioContext.state === "running", { timeout: 5000 }).catch(() => {});
    check(playing === "running" && hiddenState === "suspended" && (await audio()) === "running",
          "a hidden page is silent, and the sound comes back with it", `${playing}, hidden ${hiddenState}, back ${await audio()}`);

    await page.setViewport({ width: 768, height: 1024, deviceScaleFactor: 1, hasTouch: true });
    await page.waitForFunction(() => !document.getElementById("turn").hidden, { timeout: 5000 }).catch(() => {});
    check(await page.evaluate(() => !document.getElementById("turn").hidden), "held upright, the page shows the turn picture");
    check((await audio()) === "suspended", "and is silent meanwhile");
    await page.screenshot({ path: path.join(shots, "portrait.png") });
    await page.setViewport({ width: 1024, height: 768, deviceScaleFactor: 1, hasTouch: true });
    await page.waitForFunction(() => document.getElementById("turn").hidden, { timeout: 5000 }).catch(() => {});
    check(await page.evaluate(() => document.getElementById("turn").hidden), "turned back, the game is there again");

    // A dense screen draws twice the pixels, from the double-density pictures.
    const dense = await browser.newPage();
    await dense.setViewport({ width: 1024, height: 768, deviceScaleFactor: 2, hasTouch: true });
    await dense.goto(`${server.url}?nosw&step&seed=1`);
    const sharp = new BrowserPlayer(dense, shots);
    await sharp.start();
    await sharp.run([["wait", "1.6"], ["shot", "dense_menu"]]);
    const denseState = await dense.evaluate(() => ({ pixels: [Module.canvas.width, Module.canvas.height],
                                                     state: JSON.parse(UTF8ToString(Module._ho_state())) }));
    check(denseState.pixels[0] === 2048 && denseState.pixels[1] === 1536 && denseState.state.scene === "MainScreen" &&
          denseState.state.placeholders === 0, "a dense screen gets a 2048 x 1536 canvas and its sharp pictures",
          JSON.stringify(denseState));
  } finally {
    await browser.close();
    await server.stop();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function main() {
  // Whatever ends the run early (a promise nothing resolves) ends it as a failure.
  process.exitCode = 1;
  const options = parseArgs(process.argv.slice(2));
  if (!fs.existsSync(path.join(options.web, "files.json"))) {
    console.error(`family_visits: no built game in ${options.web} (bash tools/build-web.sh)`);
    process.exit(2);
  }
  const shots = options.keep || fs.mkdtempSync(path.join(os.tmpdir(), "ho-web-family-shots-"));
  fs.mkdirSync(shots, { recursive: true });
  const only = process.env.HO_WEB_ONLY || "";
  try {
    if (options.rebuilt) sameRebuild(options);
    if (!only || only === "shape") await shape(options, shots);
    if (!only || only === "words") await languages(options, shots);
    if (!only || only === "update") await updateWithStaleCache(options);
    if (!only || only === "first") await firstVisitAndOffline(options, shots);
  } catch (e) {
    check(false, "the family's visits finished", e.stack || e.message);
  } finally {
    if (!options.keep) fs.rmSync(shots, { recursive: true, force: true });
  }
  console.log(`${results.passed} passed, ${results.failed} failed`);
  process.exit(results.failed === 0 ? 0 : 1);
}

main();
