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

import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { PNG } from "pngjs";
import { BrowserPlayer, check, frames, launchBrowser, readScript, results } from "./browser_kit.mjs";
import { serveDist } from "./served.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "../..");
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

async function main() {
  // Whatever ends the run early (a promise nothing resolves) ends it as a failure.
  process.exitCode = 1;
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
  const browser = await launchBrowser(dirs.profile);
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
  console.log(`${results.passed} passed, ${results.failed} failed`);
  process.exit(results.failed === 0 ? 0 : 1);
}

main();
