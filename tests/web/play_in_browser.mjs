// Plays the web build in headless Chromium, step by step (the page's ?step mode runs a
// frame of 1/60 s only when asked, like the headless runner's virtual clock), and
// compares its pictures with the headless runner's pictures of the same moments.
// Then reloads the page (progress must come back from IndexedDB) and goes offline
// (the service worker must still start the game).
//
// Usage: node play_in_browser.mjs [--web DIR] [--exe FILE] [--keep DIR]
//   --web   the built page (default: build-web)   --exe  the native game (default: build/hidden-objects)
//   --keep  keep the pictures and the runner's traces in DIR
// CHROMIUM names the browser (default: chromium on PATH).

import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { PNG } from "pngjs";
import puppeteer from "puppeteer-core";
import { serveDist } from "./served.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "../..");
const DESIGN = { width: 1024, height: 768 };
// Mean difference per colour channel (0..255) allowed between the browser's picture and
// the runner's. The two draw the same frame through different renderers (WebGL or the
// browser's canvas against the runner's software renderer), so edges and filtering
// differ slightly; a wrong screen, a missing picture or a frame at another moment
// differs by far more (tens).
const MEAN_CHANNEL_BOUND = 4.0;

function usage(message) {
  console.error(`play_in_browser: ${message}\nusage: node play_in_browser.mjs [--web DIR] [--exe FILE] [--keep DIR]`);
  process.exit(2);
}

function parseArgs(argv) {
  const options = { web: path.join(repo, "build-web/dist"), exe: path.join(repo, "build/hidden-objects"), keep: "" };
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i].replace(/^--/, "");
    if (!(key in options) || argv[i + 1] === undefined) usage(`bad argument ${argv[i]}`);
    options[key] = path.resolve(argv[i + 1]);
  }
  return options;
}

// ---- results ----
let passed = 0;
let failed = 0;
function check(ok, what, detail = "") {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ` (${detail})` : ""}`);
  return ok;
}

// ---- scripts: the runner's language, the subset this test uses ----
function readScript(file) {
  return fs.readFileSync(file, "utf8").split("\n").map((l) => l.replace(/#.*/, "").trim()).filter(Boolean)
    .map((l) => l.split(/\s+/));
}

const frames = (seconds) => Math.round(Number(seconds) * 60);

class BrowserPlayer {
  constructor(page, shotsDir) {
    this.page = page;
    this.shotsDir = shotsDir;
  }
  pixel(x, y) {
    return { x: (Number(x) * this.size.width) / DESIGN.width, y: ((DESIGN.height - Number(y)) * this.size.height) / DESIGN.height };
  }
  advance(n) {
    return this.page.evaluate((k) => Module._ho_advance(k), n);
  }
  async start() {
    await this.page.waitForFunction(() => window.hoPage && window.hoPage.firstFrame !== undefined, { timeout: 60000 });
    this.size = await this.page.evaluate(() => ({ width: Module.canvas.clientWidth, height: Module.canvas.clientHeight }));
    await this.page.click("#start");
    await this.page.waitForFunction(() => window.hoPage.begun === true);
  }
  async run(script) {
    const mouse = this.page.mouse;
    const touch = this.page.touchscreen;
    for (const [command, ...a] of script) {
      if (command === "wait") await this.advance(frames(a[0]));
      else if (command === "frames") await this.advance(Number(a[0]));
      else if (command === "tap") {
        // Taps come as touches, drags from the mouse: both paths reach the game.
        const p = this.pixel(a[0], a[1]);
        await touch.touchStart(p.x, p.y);
        await this.advance(1);
        await touch.touchEnd();
      } else if (command === "drag") {
        const from = this.pixel(a[0], a[1]);
        const to = this.pixel(a[2], a[3]);
        const n = Math.max(1, frames(a[4]));
        await mouse.move(from.x, from.y);
        await mouse.down();
        for (let i = 1; i <= n; i++) {
          await this.advance(1);
          await mouse.move(from.x + ((to.x - from.x) * i) / n, from.y + ((to.y - from.y) * i) / n);
        }
        await this.advance(1);
        await mouse.up();
      } else if (command === "key" && a[0] === "back") {
        await this.page.keyboard.press("Escape");
      } else if (command === "shot") {
        // The canvas is read in the same task that draws it: a WebGL canvas may be
        // cleared once the browser has shown it.
        const url = await this.page.evaluate(() => {
          Module._ho_redraw();
          return Module.canvas.toDataURL("image/png");
        });
        fs.writeFileSync(path.join(this.shotsDir, `${a[0]}.png`), Buffer.from(url.split(",")[1], "base64"));
      } else {
        throw new Error(`the browser player has no command '${command}'`);
      }
    }
  }
  state() {
    return this.page.evaluate(() => JSON.parse(UTF8ToString(Module._ho_state())));
  }
}

function meanChannelDifference(fileA, fileB) {
  const a = PNG.sync.read(fs.readFileSync(fileA));
  const b = PNG.sync.read(fs.readFileSync(fileB));
  if (a.width !== b.width || a.height !== b.height) return { error: `${a.width}x${a.height} against ${b.width}x${b.height}` };
  let sum = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    sum += Math.abs(a.data[i] - b.data[i]) + Math.abs(a.data[i + 1] - b.data[i + 1]) + Math.abs(a.data[i + 2] - b.data[i + 2]);
  }
  return { mean: sum / ((a.data.length / 4) * 3) };
}

function comparePictures(script, browserDir, runnerDir) {
  for (const [command, name] of script) {
    if (command !== "shot") continue;
    const ours = path.join(browserDir, `${name}.png`);
    const theirs = path.join(runnerDir, `${name}.png`);
    if (!check(fs.existsSync(ours) && fs.existsSync(theirs), `picture ${name} taken in both`)) continue;
    const d = meanChannelDifference(ours, theirs);
    if (d.error) check(false, `picture ${name} has the runner's size`, d.error);
    else check(d.mean <= MEAN_CHANNEL_BOUND, `picture ${name} matches the runner's`, `mean channel difference ${d.mean.toFixed(2)}, bound ${MEAN_CHANNEL_BOUND}`);
  }
}

function runHeadless(exe, scriptFile, dataDir, shotsDir) {
  const r = spawnSync(exe, ["--headless", "--script", scriptFile, "--data-dir", dataDir, "--shots", shotsDir, "--seed", "1"],
                      { encoding: "utf8" });
  check(r.status === 0, `the headless runner plays ${path.basename(scriptFile)}`, r.status === 0 ? "" : r.stderr.trim());
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // not this one
    }
  }
  usage("no chromium on PATH (set CHROMIUM)");
}

async function main() {
  const options = parseArgs(process.argv.slice(2));
  if (!fs.existsSync(path.join(options.web, "index.html"))) usage(`no built page in ${options.web} (bash tools/build-web.sh)`);
  if (!fs.existsSync(options.exe)) usage(`no native game at ${options.exe}`);
  const work = options.keep || fs.mkdtempSync(path.join(os.tmpdir(), "ho-web-test-"));
  const dirs = {};
  for (const d of ["runner", "browser", "data", "profile"]) fs.mkdirSync((dirs[d] = path.join(work, d)), { recursive: true });

  const playScript = path.join(here, "play_level1.txt");
  const reloadScript = path.join(here, "after_reload.txt");
  runHeadless(options.exe, playScript, dirs.data, dirs.runner);
  runHeadless(options.exe, reloadScript, dirs.data, dirs.runner);

  const server = await serveDist(options.web);
  const url = `${server.url}?step&seed=1`;
  const args = ["--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
                "--disable-quic", "--autoplay-policy=no-user-gesture-required", "--enable-unsafe-swiftshader"];
  if (process.getuid?.() === 0) args.push("--no-sandbox");  // Chromium will not start as root otherwise
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args, userDataDir: dirs.profile,
                                           defaultViewport: { width: 1024, height: 768, deviceScaleFactor: 1, hasTouch: true } });
  const errors = [];
  try {
    const page = await browser.newPage();
    page.on("console", (m) => { if (process.env.HO_WEB_VERBOSE) console.log(`page ${m.type()}: ${m.text()}`); if (m.type() === "error") errors.push(m.text()); });
    page.on("pageerror", (e) => errors.push(String(e)));

    await page.goto(url);
    const player = new BrowserPlayer(page, dirs.browser);
    await player.start();
    await player.run(readScript(playScript));
    const played = await player.state();
    check(played.scene === "LevelScreen" && played.CompleteLevel === 1, "level 1 and its puzzle are done, back on the map",
          JSON.stringify(played));
    await page.waitForFunction(() => Module.hoSaved >= 1, { timeout: 10000 }).catch(() => {});
    check((await player.state()).saved >= 1, "the progress reached IndexedDB");
    // The browser's back button is the game's back key: the map goes to the menu.
    await page.goBack({ waitUntil: "commit", timeout: 2000 }).catch(() => {});
    await player.advance(frames(1));
    const backed = await player.state();
    check(backed.scene === "MainScreen" && page.url().includes("step"), "the browser's back button takes the map to the menu",
          JSON.stringify(backed));
    await page.waitForFunction(() => navigator.serviceWorker.controller || navigator.serviceWorker.ready, { timeout: 10000 });

    await page.reload();
    await player.start();
    await player.run(readScript(reloadScript));
    const reloaded = await player.state();
    check(reloaded.CompleteLevel === 1, "after a reload level 1 is still done (level 2 open)", JSON.stringify(reloaded));

    comparePictures([...readScript(playScript), ...readScript(reloadScript)], dirs.browser, dirs.runner);

    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.setOfflineMode(true);
    await page.reload();
    await player.start();
    await player.advance(1);
    const offline = await player.state();
    check(offline.scene === "SplashScreen", "with no network the page still starts the game", JSON.stringify(offline));
    await page.setOfflineMode(false);

    // A browser without WebAssembly gets a message instead of a blank page; one without
    // IndexedDB is told progress will not be kept, and still plays.
    const bare = await browser.newPage();
    await bare.evaluateOnNewDocument(() => { delete window.WebAssembly; });
    await bare.goto(url.replace("?", "?nosw&"));
    const noWasm = await bare.$eval("#problem", (p) => (p.hidden ? "" : p.textContent));
    check(/WebAssembly/.test(noWasm), "without WebAssembly the page says so", noWasm);
    await bare.close();
    const noStore = await browser.newPage();
    await noStore.evaluateOnNewDocument(() => Object.defineProperty(window, "indexedDB", { value: undefined }));
    await noStore.goto(url.replace("?", "?nosw&"));
    const storeless = new BrowserPlayer(noStore, dirs.browser);
    await storeless.start();
    await storeless.advance(1);
    const note = await noStore.$eval("#note", (p) => (p.hidden ? "" : p.textContent));
    const started = await storeless.state();
    check(/IndexedDB/.test(note) && started.scene === "SplashScreen", "without IndexedDB the page says so and plays",
          `${note} ${JSON.stringify(started)}`);
    await noStore.close();
    check(errors.length === 0, "no error lines in the page", errors.slice(0, 3).join(" | "));
  } catch (e) {
    check(false, "the browser run finished", e.message);
  } finally {
    await browser.close();
    await server.stop();
    if (!options.keep) fs.rmSync(work, { recursive: true, force: true });
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main();
