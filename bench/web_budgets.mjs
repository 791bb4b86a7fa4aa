// The web build's budgets, measured in headless Chromium on this machine:
//  - the .wasm size;
//  - bytes downloaded before the first frame (every response that ended by then);
//  - time from the start of the page load to the game's first frame (median of N
//    fresh visits, no cache, no service worker);
//  - the frame rate while playing level 1 in real time, objects flying to the panel and
//    their found bursts on screen (animation frames and game steps per second), and the
//    time one game step (update + draw calls) takes on the CPU at that moment in
//    step-by-step mode (WebGL finishes the drawing later, outside that time).
// Not a test: nothing here passes or fails. Uses tests/web's packages (npm ci there).
//
// Usage: node bench/web_budgets.mjs [build-web dir] [visits]   (defaults: build-web, 7)

import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "..");
const require = createRequire(path.join(repo, "tests/web/package.json"));
const puppeteer = require("puppeteer-core");

const web = path.resolve(process.argv[2] || path.join(repo, "build-web"));
const visits = Number(process.argv[3] || 7);
const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm",
                ".json": "application/json", ".png": "image/png", ".webmanifest": "application/manifest+json" };

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const mb = (n) => (n / 1048576).toFixed(2) + " MB";
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

function serve(dir) {
  const server = http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, "http://127.0.0.1").pathname);
    if (name.endsWith("/")) name += "index.html";
    const file = path.resolve(dir, "." + name);
    if (!file.startsWith(dir + path.sep) || !fs.existsSync(file)) return res.writeHead(404).end();
    res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-store" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

function chromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
}

const server = await serve(web);
const base = `http://127.0.0.1:${server.address().port}/`;
const args = ["--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
              "--disable-quic", "--enable-unsafe-swiftshader", "--autoplay-policy=no-user-gesture-required"];
if (process.getuid?.() === 0) args.push("--no-sandbox");
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "ho-web-bench-"));
const browser = await puppeteer.launch({ executablePath: chromium(), headless: true, args, userDataDir: profile,
                                         defaultViewport: { width: 1024, height: 768, deviceScaleFactor: 1, hasTouch: true } });

async function freshPage(query) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setCacheEnabled(false);
  await page.goto(base + query);
  await page.waitForFunction(() => window.hoPage && window.hoPage.firstFrameAt !== undefined, { timeout: 60000 });
  return { context, page };
}

// Load figures over fresh visits.
const firstFrames = [];
const bytes = [];
for (let i = 0; i < visits; i++) {
  const { context, page } = await freshPage("?nosw");
  const r = await page.evaluate(() => {
    const at = window.hoPage.firstFrameAt;
    const entries = [performance.getEntriesByType("navigation")[0], ...performance.getEntriesByType("resource")];
    const before = entries.filter((e) => e.responseEnd <= at);
    return { at, bytes: before.reduce((n, e) => n + (e.encodedBodySize || 0), 0) };
  });
  firstFrames.push(r.at);
  bytes.push(r.bytes);
  await context.close();
}

// Real-time play: menu, map, level 1, finds every 1.6 s; frames and steps counted.
const { context, page } = await freshPage("?nosw&seed=1");
await page.click("#start");
const point = (x, y) => ({ x, y: 768 - y });
const tap = async (x, y) => {
  const p = point(x, y);
  await page.touchscreen.tap(p.x, p.y);
};
await pause(1700);
await tap(767, 255);
await pause(2300);
await tap(512, 384);
await pause(300);
await tap(295, 509.5);
await pause(2200);
const finds = [[219.5, 189], [812, 198.5], [258.5, 351], [54.5, 254.5], [240, 450.5], [577.5, 223]];
await page.evaluate(() => {
  window.hoFrames = 0;
  const count = () => { window.hoFrames++; requestAnimationFrame(count); };
  requestAnimationFrame(count);
});
const start = await page.evaluate(() => ({ t: performance.now(), steps: JSON.parse(UTF8ToString(Module._ho_state())).steps }));
for (const [x, y] of finds) {
  await tap(x, y);
  await pause(1600);
}
const end = await page.evaluate(() => ({ t: performance.now(), steps: JSON.parse(UTF8ToString(Module._ho_state())).steps,
                                         frames: window.hoFrames }));
const seconds = (end.t - start.t) / 1000;
const scene = await page.evaluate(() => JSON.parse(UTF8ToString(Module._ho_state())).scene);
await context.close();

// Step-by-step: the same moment (a find in flight), each step timed.
const stepped = await freshPage("?nosw&step&seed=1");
await stepped.page.click("#start");
const advance = (seconds) => stepped.page.evaluate((n) => Module._ho_advance(n), Math.round(seconds * 60));
const steppedTap = async (x, y) => {
  const p = point(x, y);
  await stepped.page.touchscreen.touchStart(p.x, p.y);
  await advance(1 / 60);
  await stepped.page.touchscreen.touchEnd();
};
await advance(1.6);
await steppedTap(767, 255);
await advance(2.2);
await steppedTap(512, 384);
await advance(0.2);
await steppedTap(295, 509.5);
await advance(2);
const times = [];
for (const [x, y] of finds.slice(0, 3)) {
  await steppedTap(x, y);
  times.push(...(await stepped.page.evaluate(() => {
    const t = [];
    for (let i = 0; i < 90; i++) {
      const t0 = performance.now();
      Module._ho_advance(1);
      t.push(performance.now() - t0);
    }
    return t;
  })));
}
times.sort((x, y) => x - y);
const stepMs = { median: times[Math.floor(times.length / 2)], p90: times[Math.floor(times.length * 0.9)],
                 max: times[times.length - 1],
                 scene: await stepped.page.evaluate(() => JSON.parse(UTF8ToString(Module._ho_state())).scene) };
await stepped.context.close();

await browser.close();
server.close();
fs.rmSync(profile, { recursive: true, force: true });

const wasm = fs.statSync(path.join(web, "hidden-objects.wasm")).size;
console.log(`wasm size:                        ${mb(wasm)} (budget 2.5 MB)`);
console.log(`downloaded before the first frame: ${mb(median(bytes))} median of ${visits} visits (budget 15 MB)`);
console.log(`first frame after the page load:   ${median(firstFrames).toFixed(0)} ms median, ${Math.max(...firstFrames).toFixed(0)} ms worst of ${visits} (budget 2000 ms)`);
console.log(`real-time play, level 1 finds:     ${(end.frames / seconds).toFixed(1)} animation frames/s, ${((end.steps - start.steps) / seconds).toFixed(1)} game steps/s over ${seconds.toFixed(1)} s (scene ${scene}; budget 60)`);
console.log(`one step mid-find (CPU side):      ${stepMs.median.toFixed(2)} ms median, ${stepMs.p90.toFixed(2)} ms p90, ${stepMs.max.toFixed(2)} ms max (scene ${stepMs.scene}; 16.7 ms is 60 frames/s)`);
