// Figures of the page's load as a phone on a slow network sees it (not a test: it prints numbers).
// Each run is a first visit in a fresh browser profile with the CPU slowed 4x and the network held
// to 4 Mbit/s down (150 ms latency) through the DevTools protocol; then a later online visit of the
// same profile. Prints the time to the cover, to the game's loading screen and to the main menu, the
// main thread's long tasks while loading (blocking time = the part of each task over 50 ms), and the
// bytes that came over the wire.
//
//   node load-figures.mjs [runs]      (after scripts/web.sh --build-only)
import { launch, phone, serve, PageLog } from "./page.mjs";

const runs = Number(process.argv[2] || 3);
const server = await serve();
const browser = await launch();

async function visit(context, slow) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  if (slow) {
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", {
      offline: false, latency: 150, downloadThroughput: (4e6 / 8), uploadThroughput: (1e6 / 8) });
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  }
  await page.addInitScript(() => {
    window.salvoLongTasks = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.salvoLongTasks.push([Math.round(e.startTime), Math.round(e.duration)]);
    }).observe({ type: "longtask", buffered: true });
  });
  const log = new PageLog(page);
  const start = Date.now();
  await page.goto(server.url + "index.html");
  const loading = await log.waitFor(/screen state/, "the loading screen", 300_000);
  const menu = await log.waitFor(/screen state MENU/, "the menu", 300_000);
  const figures = await page.evaluate(() => {
    const paint = performance.getEntriesByType("paint").find((e) => e.name === "first-contentful-paint");
    const bytes = performance.getEntriesByType("resource").concat(performance.getEntriesByType("navigation"))
      .reduce((n, e) => n + (e.transferSize || 0), 0);
    return { paint: paint ? Math.round(paint.startTime) : null, bytes, tasks: window.salvoLongTasks };
  });
  await page.close();
  const blocking = figures.tasks.reduce((n, [, d]) => n + Math.max(0, d - 50), 0);
  const longest = figures.tasks.reduce((n, [, d]) => Math.max(n, d), 0);
  return { cover: figures.paint, loadingScreen: loading.at - start, menu: menu.at - start, blocking, longest,
           over200: figures.tasks.filter(([, d]) => d > 200).length, bytes: figures.bytes };
}

for (let run = 0; run < runs; ++run) {
  const context = await phone(browser);
  const first = await visit(context, true);
  const later = await visit(context, false);
  console.log(`first visit (4x CPU, 4 Mbit/s): cover ${first.cover} ms, loading screen ${first.loadingScreen} ms, ` +
    `menu ${first.menu} ms, blocking ${first.blocking} ms, longest task ${first.longest} ms, ${first.over200} over 200 ms, ` +
    `${first.bytes} bytes; later online visit: ${later.bytes} bytes, menu ${later.menu} ms`);
  await context.close();
}
await browser.close();
await server.close();
