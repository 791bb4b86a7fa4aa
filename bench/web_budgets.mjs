// The web build's budgets, measured in headless Chromium on this machine:
//  - the .wasm size;
//  - on a slow link shared by the page and its service worker (the game's own server,
//    throttled; default 1600 kbit/s and 150 ms a request): bytes downloaded before the
//    first frame (every response that ended by then, as sent), the time from the start
//    of the page load to the first frame on a first visit with the service worker and
//    with the page alone (?nosw; median of N fresh visits each), and when level 2's
//    package is in after the first frame;
//  - unthrottled: the frame rate while playing level 1 in real time, objects flying to
//    the panel and their found bursts on screen (animation frames and game steps per
//    second; the gaps between frames and the load average tell a frame the game itself
//    missed from a CPU shared with others), and the time one game step (update + draw calls) takes on the CPU at that
//    moment in step-by-step mode (WebGL finishes the drawing later, outside that time).
// Not a test: nothing here passes or fails. Uses tests/web's packages (npm ci there).
//
// Usage: node bench/web_budgets.mjs [dist dir] [visits] [kbit/s,ms]
//   (defaults: build-web/dist, 3, 1600,150)

import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { launchBrowser } from "../tests/web/browser_kit.mjs";
import { serveDist } from "../tests/web/served.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "..");
const web = path.resolve(process.argv[2] || path.join(repo, "build-web/dist"));
const visits = Number(process.argv[3] || 3);
const link = process.argv[4] || "1600,150";

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const mb = (n) => (n / 1048576).toFixed(2) + " MB";
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

const profile = fs.mkdtempSync(path.join(os.tmpdir(), "ho-web-bench-"));
const browser = await launchBrowser(profile);

async function freshPage(base, query) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(base + query);
  await page.waitForFunction(() => window.hoPage && window.hoPage.firstFrameAt !== undefined, { timeout: 300000 });
  return { context, page };
}

// First visits over the slow link, with the service worker and with the page alone.
const slow = await serveDist(web, { throttle: link });
const load = { worker: { frames: [], bytes: [], level2: [] }, page: { frames: [], bytes: [] } };
for (let i = 0; i < visits; i++) {
  for (const [kind, query] of [["worker", ""], ["page", "?nosw"]]) {
    const { context, page } = await freshPage(slow.url, query);
    const r = await page.evaluate(() => {
      const at = window.hoPage.firstFrameAt;
      const entries = [performance.getEntriesByType("navigation")[0], ...performance.getEntriesByType("resource")];
      const before = entries.filter((e) => e.responseEnd <= at);
      return { at, bytes: before.reduce((n, e) => n + (e.transferSize || e.encodedBodySize || 0), 0) };
    });
    load[kind].frames.push(r.at);
    load[kind].bytes.push(r.bytes);
    if (kind === "worker") {
      await page.waitForFunction(() => window.hoPage.arrived[2] === 1, { timeout: 300000 });
      load.worker.level2.push(await page.evaluate(() => performance.now() - window.hoPage.firstFrameAt));
    }
    await context.close();
  }
}
await slow.stop();
const server = await serveDist(web);
const base = server.url;

// Real-time play: menu, map, level 1, finds every 1.6 s; frames and steps counted.
const { context, page } = await freshPage(base, "?nosw&seed=1");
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
// Each animation frame's distance from the last: a frame missed now and then (a long
// gap) is work of the game's own; every frame a little late is a CPU shared with others.
await page.evaluate(() => {
  window.hoFrames = 0;
  window.hoGaps = [];
  let last = 0;
  const count = (t) => {
    window.hoFrames++;
    if (last) window.hoGaps.push(t - last);
    last = t;
    requestAnimationFrame(count);
  };
  requestAnimationFrame(count);
});
const start = await page.evaluate(() => ({ t: performance.now(), steps: JSON.parse(UTF8ToString(Module._ho_state())).steps }));
for (const [x, y] of finds) {
  await tap(x, y);
  await pause(1600);
}
const end = await page.evaluate(() => ({ t: performance.now(), steps: JSON.parse(UTF8ToString(Module._ho_state())).steps,
                                         frames: window.hoFrames, gaps: window.hoGaps }));
const gaps = [...end.gaps].sort((a, b) => a - b);
const late = gaps.filter((g) => g > 25).length;
const seconds = (end.t - start.t) / 1000;
const scene = await page.evaluate(() => JSON.parse(UTF8ToString(Module._ho_state())).scene);
await context.close();

// Step-by-step: the same moment (a find in flight), each step timed.
const stepped = await freshPage(base, "?nosw&step&seed=1");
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
await server.stop();
fs.rmSync(profile, { recursive: true, force: true });

const wasm = fs.statSync(path.join(web, "hidden-objects.wasm")).size;
console.log(`wasm size:                        ${mb(wasm)} (budget 2.5 MB)`);
const ratio = median(load.worker.frames) / median(load.page.frames);
console.log(`slow link:                        ${link} (kbit/s, ms a request), shared by the page and its worker`);
console.log(`downloaded before the first frame: ${mb(median(load.worker.bytes))} with the worker, ${mb(median(load.page.bytes))} page alone, medians of ${visits} first visits`);
console.log(`first frame after the page load:   ${(median(load.worker.frames) / 1000).toFixed(1)} s with the worker, ${(median(load.page.frames) / 1000).toFixed(1)} s page alone (ratio ${ratio.toFixed(2)}, budget 1.2)`);
console.log(`level 2 in, after the first frame: ${(median(load.worker.level2) / 1000).toFixed(1)} s median`);
console.log(`real-time play, level 1 finds:     ${(end.frames / seconds).toFixed(1)} animation frames/s, ${((end.steps - start.steps) / seconds).toFixed(1)} game steps/s over ${seconds.toFixed(1)} s (scene ${scene}; budget 60)`);
console.log(`frame gaps in that play:           ${gaps[Math.floor(gaps.length / 2)].toFixed(1)} ms median, ${gaps[Math.floor(gaps.length * 0.99)].toFixed(1)} ms p99, ${gaps[gaps.length - 1].toFixed(1)} ms worst; ${late} of ${gaps.length} over 25 ms (a missed frame)`);
console.log(`load average at the end:          ${os.loadavg().map((l) => l.toFixed(1)).join(" ")} (1, 5, 15 min; ${os.cpus().length} cores)`);
console.log(`one step mid-find (CPU side):      ${stepMs.median.toFixed(2)} ms median, ${stepMs.p90.toFixed(2)} ms p90, ${stepMs.max.toFixed(2)} ms max (scene ${stepMs.scene}; 16.7 ms is 60 frames/s)`);
