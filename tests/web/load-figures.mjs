// Figures of the page's load as a phone on a slow network sees it (not a test: it prints numbers).
// Each run is a first visit in a fresh browser profile, the CPU slowed 4x and the network held through
// the DevTools protocol, then a later online visit of the same profile. Two networks: a mobile audit's
// ("slow 4G": 150 ms round trip, 1.6 Mbit/s down, 750 kbit/s up) and a plain 4 Mbit/s one (150 ms).
//
// Printed, in ms from the navigation's start:
//   paint     the first contentful paint (the page's own loading screen is in its first paint)
//   cover     when the page's loading screen showed its first download progress
//   game      when the game's own loading screen took over from the page's
//   menu      the first frame of the main menu
//   tti       time to interactive as an audit counts it: the end of the last long task (over 50 ms)
//             before a 5 s window with no long task and no request of the page's files in flight
//   blocking  total blocking time: the part over 50 ms of each long task between paint and tti
//   longest   the longest main-thread task while loading, and how many took over 200 ms
//   bytes     what came over the wire (transfer sizes of the page and every file it fetched)
//
//   node load-figures.mjs [runs] [network...]   (after scripts/web.sh --build-only)
//   networks: audit (default), 4mbit, devtools-slow-4g (DevTools' own preset: 562.5 ms per request)
import { launch, lockFree, phone, serve, PageLog } from "./page.mjs";

const NETWORKS = {
  "audit": { latency: 150, downloadThroughput: (1638.4 * 1024) / 8, uploadThroughput: (750 * 1024) / 8 },
  "4mbit": { latency: 150, downloadThroughput: 4e6 / 8, uploadThroughput: 1e6 / 8 },
  "devtools-slow-4g": { latency: 562.5, downloadThroughput: (1638.4 * 1024 * 0.9) / 8, uploadThroughput: (750 * 1024 * 0.9) / 8 },
};
const QUIET_MS = 5000;

const runs = Number(process.argv[2] || 3);
const networks = process.argv.slice(3).length ? process.argv.slice(3) : ["audit"];
for (const name of networks) if (!NETWORKS[name]) throw new Error(`no network '${name}': ${Object.keys(NETWORKS).join(", ")}`);
const server = await serve();
const browser = await launch();

// Long tasks, the cover's first progress and its hand-over, timed in the page from its navigation.
function watchPage() {
  window.salvoLongTasks = [];
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.salvoLongTasks.push([e.startTime, e.duration]);
  }).observe({ type: "longtask", buffered: true });
  window.salvoCoverTimes = {};
  // The page's log lines with their times, to name what a long task was doing.
  window.salvoLogTimes = [];
  for (const level of ["log", "info", "warn", "error"]) {
    const write = console[level].bind(console);
    console[level] = (...args) => { window.salvoLogTimes.push([performance.now(), args.join(" ")]); write(...args); };
  }
  const seen = () => {
    const cover = document.getElementById("cover");
    const fill = document.getElementById("fill");
    if (!cover) return;
    const t = window.salvoCoverTimes;
    if (t.progress === undefined && fill && parseFloat(fill.style.width) > 0) t.progress = performance.now();
    if (t.gone === undefined && /\bgone\b/.test(cover.className)) t.gone = performance.now();
  };
  new MutationObserver(seen).observe(document, { subtree: true, attributes: true, childList: true });
}

// Time to interactive from the long tasks and the page's requests: the first point after the paint
// from which QUIET_MS pass with no long task and no file of the page still arriving.
function interactive(paint, tasks, requests) {
  const busy = tasks.map(([start, duration]) => [start, start + duration]).filter(([, end]) => end > paint);
  let candidate = paint;
  for (const [start, end] of busy) {
    if (start - candidate >= QUIET_MS && !requests.some(([s, e]) => s < start && e > candidate)) break;
    candidate = Math.max(candidate, end);
  }
  const lastRequest = requests.reduce((n, [, e]) => Math.max(n, e), 0);
  return { tti: candidate, settled: Math.max(candidate, lastRequest) };
}

// What the page logged just before a task and in it: the last line before its start, then those in it.
function during(lines, start, duration) {
  const before = lines.filter(([t]) => t < start).pop();
  const inside = lines.filter(([t]) => t >= start && t <= start + duration).map(([, text]) => text);
  return `after "${before ? before[1] : "-"}"` + (inside.length ? `, logging "${inside.slice(0, 3).join('" "')}"` : "");
}

async function visit(context, network) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  if (network) {
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", { offline: false, ...NETWORKS[network] });
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  }
  await page.addInitScript(watchPage);
  const log = new PageLog(page);
  await page.goto(server.url + "index.html");
  await log.waitFor(/screen state MENU/, "the menu", 300_000);
  const menu = await page.evaluate(() => performance.now());
  // What comes after the menu counts too: the audit's quiet window must pass before it ends.
  await page.waitForTimeout(QUIET_MS + 1000);
  const figures = await page.evaluate(() => {
    const paint = performance.getEntriesByType("paint").find((e) => e.name === "first-contentful-paint");
    const entries = performance.getEntriesByType("resource");
    const bytes = entries.concat(performance.getEntriesByType("navigation")).reduce((n, e) => n + (e.transferSize || 0), 0);
    return { paint: paint ? paint.startTime : null, bytes, tasks: window.salvoLongTasks, cover: window.salvoCoverTimes,
             requests: entries.map((e) => [e.startTime, e.responseEnd]), lines: window.salvoLogTimes };
  });
  await page.close();
  const { tti } = interactive(figures.paint, figures.tasks, figures.requests);
  const loading = figures.tasks.filter(([start]) => start < menu);
  const blocking = figures.tasks.filter(([start, d]) => start + d > figures.paint && start < tti)
    .reduce((n, [, d]) => n + Math.max(0, d - 50), 0);
  const round = (v) => (v === undefined || v === null ? "-" : Math.round(v));
  return {
    paint: round(figures.paint), cover: round(figures.cover.progress), game: round(figures.cover.gone), menu: round(menu),
    tti: round(tti), blocking: round(blocking), longest: round(loading.reduce((n, [, d]) => Math.max(n, d), 0)),
    over200: loading.filter(([, d]) => d > 200).length, bytes: figures.bytes,
    tasks: loading.map(([s, d]) => `${round(d)}@${round(s)}`).join(" "),
    after: figures.tasks.filter(([start]) => start >= menu).map(([s, d]) => `${round(d)}@${round(s)}`).join(" "),
    long: figures.tasks.filter(([, d]) => d > 200).map(([s, d]) => `${round(d)}@${round(s)} ${during(figures.lines, s, d)}`),
  };
}

for (const network of networks) {
  for (let run = 0; run < runs; ++run) {
    const context = await phone(browser);
    const first = await visit(context, network);
    await lockFree(context, server.url);
    const later = await visit(context, null);
    console.log(`${network} first visit (4x CPU): paint ${first.paint}, cover progress ${first.cover}, game's loading screen ${first.game}, ` +
      `menu ${first.menu}, tti ${first.tti} ms; blocking ${first.blocking} ms; longest task ${first.longest} ms, ${first.over200} over 200 ms; ` +
      `${first.bytes} bytes; later online visit: ${later.bytes} bytes, menu ${later.menu} ms`);
    if (process.env.SALVO_WEB_VERBOSE) {
      console.log(`  long tasks (ms@start): ${first.tasks}; after the menu: ${first.after}`);
      for (const task of first.long) console.log(`  over 200 ms: ${task}`);
    }
    await context.close();
  }
}
await browser.close();
await server.close();
