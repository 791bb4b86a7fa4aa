// What the browser tests share: the results count, the runner's script language (the
// subset they use), a player that drives the page in step-by-step mode, and Chromium.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";

export const DESIGN = { width: 1024, height: 768 };

// ---- results ----
export const results = { passed: 0, failed: 0 };
export function check(ok, what, detail = "") {
  if (ok) results.passed++;
  else results.failed++;
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ` (${detail})` : ""}`);
  return ok;
}

// ---- scripts: the runner's language, the subset this test uses ----
export function readScript(file) {
  return fs.readFileSync(file, "utf8").split("\n").map((l) => l.replace(/#.*/, "").trim()).filter(Boolean)
    .map((l) => l.split(/\s+/));
}

export const frames = (seconds) => Math.round(Number(seconds) * 60);

export class BrowserPlayer {
  constructor(page, shotsDir) {
    this.page = page;
    this.shotsDir = shotsDir;
  }
  // A design point (y up) to the page's pixels, within the letterboxed canvas.
  pixel(x, y) {
    return { x: this.size.left + (Number(x) * this.size.width) / DESIGN.width,
             y: this.size.top + ((DESIGN.height - Number(y)) * this.size.height) / DESIGN.height };
  }
  advance(n) {
    return this.page.evaluate((k) => Module._ho_advance(k), n);
  }
  async start() {
    await this.page.waitForFunction(() => window.hoPage && window.hoPage.firstFrame !== undefined, { timeout: 60000 });
    this.size = await this.page.evaluate(() => {
      const r = Module.canvas.getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height };
    });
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

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error("no chromium on PATH (set CHROMIUM)");
}


// Headless Chromium with a fresh profile in `profile`, touch on, 1024 x 768 unless told.
export function launchBrowser(profile, viewport = { width: 1024, height: 768 }) {
  const args = ["--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
                "--disable-quic", "--autoplay-policy=no-user-gesture-required", "--enable-unsafe-swiftshader"];
  if (process.getuid?.() === 0) args.push("--no-sandbox");  // Chromium will not start as root otherwise
  return puppeteer.launch({ executablePath: findChromium(), headless: true, args, userDataDir: profile,
                            defaultViewport: { ...viewport, deviceScaleFactor: 1, hasTouch: true } });
}
