// The web build served and opened in headless Chromium as a phone: a static server for build-web/,
// a phone-sized page with touch, the page's console as a log that tests wait on, and touches sent
// the way a phone's touchscreen sends them (Chromium's own touch events, through the DevTools input
// domain), so the game sees exactly what a finger would give it.
import { chromium } from "playwright-core";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
export const BUILD_DIR = process.env.SALVO_WEB_DIR || path.resolve(here, "../../build-web");
export const CHROMIUM = process.env.SALVO_CHROMIUM || "/usr/bin/chromium";
// Software WebGL on a busy two-core machine is slow; every wait is on the page's own log or state,
// and these bounds only stop a run that would never get there.
export const LONG_WAIT_MS = 120_000;

const TYPES = {
  ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".json": "application/json", ".png": "image/png",
};

// Serves build-web/ as a web server would, gzip-compressed for a client that asks (so the test
// also sees the sizes a phone downloads). `root` may be pointed at another release's folder, `stall`
// at addresses that get no answer until `unstall()` cuts them off (a browser closed mid-download);
// `hold` at addresses whose answer stops after its first `share` of bytes until `release()` sends the
// rest (a slow download caught half-way); `asked` counts the requests by file name and `sent` the
// bytes by file name.
export async function serve() {
  // Compressing the 3 MB data file takes the test process's only thread for a good part of a second
  // on a busy machine; done for every request, a few pages loading at once held a small request
  // (manifest.json) past its navigation timeout. Each file's bytes are compressed once.
  const compressed = new Map();
  const gzipped = (full, bytes) => {
    const known = compressed.get(full);
    if (known && known.source.equals(bytes)) return known.body;
    const body = zlib.gzipSync(bytes, { level: 9 });
    compressed.set(full, { source: bytes, body });
    return body;
  };
  const sent = new Map();
  const asked = new Map();
  const stalled = [];
  const held = [];
  const state = { root: BUILD_DIR, stall: null, hold: null };
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, "http://page");
    let file = decodeURIComponent(url.pathname);
    if (file.endsWith("/")) file += "index.html";
    const root = state.root;
    const full = path.join(root, path.normalize(file));
    if (!full.startsWith(root)) { response.writeHead(403); response.end(); return; }
    const name = path.basename(full);
    asked.set(name, (asked.get(name) || 0) + 1);
    if (state.stall && state.stall.test(request.url)) { stalled.push(response); return; }
    fs.readFile(full, (error, bytes) => {
      if (error) { response.writeHead(404); response.end(); return; }
      const headers = { "content-type": TYPES[path.extname(full)] || "application/octet-stream", "cache-control": "no-cache" };
      let body = bytes;
      if (/\bgzip\b/.test(request.headers["accept-encoding"] || "")) {
        body = gzipped(full, bytes);
        headers["content-encoding"] = "gzip";
      }
      sent.set(name, (sent.get(name) || 0) + body.length);
      headers["content-length"] = body.length;
      response.writeHead(200, headers);
      if (state.hold && state.hold.pattern.test(request.url)) {
        const part = Math.floor(body.length * state.hold.share);
        response.write(body.subarray(0, part));
        held.push(() => response.end(body.subarray(part)));
        return;
      }
      response.end(body);
    });
  });
  await new Promise((ready) => server.listen(0, "127.0.0.1", ready));
  return {
    url: `http://127.0.0.1:${server.address().port}/`, sent, asked, state,
    stalledCount: () => stalled.length,
    heldCount: () => held.length,
    release: () => { for (const rest of held.splice(0)) rest(); },
    unstall: () => { for (const r of stalled.splice(0)) r.socket?.destroy(); },
    close: () => new Promise((done) => { for (const r of stalled.splice(0)) r.socket?.destroy(); server.closeAllConnections?.(); server.close(done); }),
  };
}

// Waits until no page of the context holds the record's lock: a closed tab lets it go a moment after
// its close returns (a tab opened before then shows "Salvo is open in another tab"). `origin` is the
// server's address.
export async function lockFree(context, origin) {
  const page = await context.newPage();
  await page.goto(origin + "manifest.json");
  await page.waitForFunction(() => navigator.locks.query().then((q) => q.held.length === 0), null, { timeout: LONG_WAIT_MS, polling: 100 });
  await page.close();
}

export async function launch() {
  return chromium.launch({
    executablePath: CHROMIUM,
    // No GPU on CI: WebGL 2 through SwiftShader.
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist", "--autoplay-policy=no-user-gesture-required"],
  });
}

// A phone: 390 × 844 CSS pixels at twice the density, touch, mobile viewport (or another size).
// Its navigations wait as long as any other wait of these tests: on a busy machine a page's load
// can take longer than Playwright's 30 s default without anything being wrong.
export async function phone(browser, viewport = { width: 390, height: 844 }, options = {}) {
  const context = await browser.newContext({ viewport, deviceScaleFactor: 2, hasTouch: true, isMobile: true, ...options });
  context.setDefaultNavigationTimeout(LONG_WAIT_MS);
  return context;
}

// The page's console as lines with the time they came, and waits on them.
export class PageLog {
  constructor(page) {
    this.lines = [];
    this.waiters = [];
    this.start = Date.now();
    page.on("console", (message) => this.add(message.text()));
    page.on("pageerror", (error) => this.add("page error: " + error.message));
  }
  add(text) {
    const line = { text, at: Date.now() };
    this.lines.push(line);
    if (process.env.SALVO_WEB_VERBOSE) console.log(((line.at - this.start) / 1000).toFixed(2), text);
    this.waiters = this.waiters.filter((w) => !(w.pattern.test(text) && (w.resolve(line), true)));
  }
  has(pattern) { return this.lines.some((l) => pattern.test(l.text)); }
  count(pattern) { return this.lines.filter((l) => pattern.test(l.text)).length; }
  // The first line matching, already seen or still to come.
  waitFor(pattern, what, timeout = LONG_WAIT_MS) {
    const seen = this.lines.find((l) => pattern.test(l.text));
    if (seen) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no ${what} in the page's log within ${timeout} ms; last lines:\n` +
        this.lines.slice(-15).map((l) => "  " + l.text).join("\n"))), timeout);
      this.waiters.push({ pattern, resolve: (line) => { clearTimeout(timer); resolve(line); } });
    });
  }
}

// Where a finger would go now (the game's ?watch=1 report), in CSS pixels.
export async function where(page) {
  return JSON.parse(await page.evaluate(() => Module.ccall("salvo_watch_where", "string", [], [])));
}

// Polls the page's report until `ready` accepts it; page frames, not wall-clock pacing, decide.
export async function until(page, ready, what, timeout = LONG_WAIT_MS) {
  const end = Date.now() + timeout;
  for (;;) {
    const report = await where(page);
    const value = ready(report);
    if (value) return value;
    if (Date.now() > end) throw new Error(`${what} did not happen within ${timeout} ms; last report ${JSON.stringify(report)}`);
    await page.evaluate(() => new Promise((frame) => requestAnimationFrame(() => requestAnimationFrame(frame))));
  }
}

// Taps `at(report)` until `done(report)` holds: a screen that just opened may still be settling or
// behind the input blocker, so a tap that changed nothing within `frames` page frames is made again,
// as a player would.
export async function tapUntil(page, finger, at, done, what, tries = 5, frames = 90) {
  for (let attempt = 0; attempt < tries; ++attempt) {
    await finger.tap(await until(page, at, `a place to tap for ${what}`));
    for (let frame = 0; frame < frames; ++frame) {
      const report = await where(page);
      if (done(report)) return report;
      await finger.nextFrame();
    }
  }
  throw new Error(`${tries} taps did not bring ${what}; last report ${JSON.stringify(await where(page))}`);
}

export class Finger {
  constructor(cdp, page) { this.cdp = cdp; this.page = page; }
  static async on(page) { return new Finger(await page.context().newCDPSession(page), page); }
  async send(type, points) { await this.cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points }); }
  async nextFrame() { await this.page.evaluate(() => new Promise((frame) => requestAnimationFrame(frame))); }
  async tap([x, y]) {
    await this.send("touchStart", [{ x, y, id: 1 }]);
    await this.nextFrame();
    await this.nextFrame();
    await this.send("touchEnd", []);
    await this.nextFrame();
  }
  // Down, a few moves a frame apart, up: a thumb's drag.
  async drag([x0, y0], [x1, y1], steps = 8) {
    await this.send("touchStart", [{ x: x0, y: y0, id: 1 }]);
    await this.nextFrame();
    for (let i = 1; i <= steps; ++i) {
      await this.send("touchMove", [{ x: x0 + ((x1 - x0) * i) / steps, y: y0 + ((y1 - y0) * i) / steps, id: 1 }]);
      await this.nextFrame();
    }
    await this.nextFrame();
    await this.send("touchEnd", []);
    await this.nextFrame();
  }
}
