// The game's own server (tools/serve_web.py) on a free loopback port, for the browser
// tests and the budgets: with --throttle every connection, the page's and the service
// worker's alike, shares one slow link.
import { spawn } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");

export function serveDist(dist, { throttle = "", stale = false, port = 0 } = {}) {
  const args = [path.join(repo, "tools/serve_web.py"), dist, "--port", String(port)];
  if (throttle) args.push("--throttle", throttle);
  if (stale) args.push("--stale");
  const child = spawn("python3", args, { stdio: ["ignore", "pipe", "pipe"] });
  let exited = false;
  const ended = new Promise((done) => child.once("exit", () => {
    exited = true;
    done();
  }));
  return new Promise((resolve, reject) => {
    let out = "";
    let err = "";
    child.stderr.on("data", (d) => (err += d));
    child.stdout.on("data", (d) => {
      out += d;
      const m = out.match(/at (http:\/\/[^/]+:(\d+)\/)/);
      if (m) {
        const port = m[2];
        resolve({
          port: Number(port),
          url: `http://127.0.0.1:${port}/`,
          stop: () => {
            if (!exited) child.kill("SIGTERM");
            return ended;
          },
        });
      }
    });
    child.once("exit", (code) => reject(new Error(`serve_web.py ended (${code}): ${err.trim()}`)));
  });
}
