// The game as a phone's browser runs it: the built page in headless Chromium with a phone's screen
// and touch. Needs build-web/ (scripts/web.sh --build-only) and Chromium.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { BUILD_DIR, Finger, LONG_WAIT_MS, PageLog, launch, lockFree, phone, serve, tapUntil, until, where } from "./page.mjs";
import { describe as picture } from "./picture.mjs";

const RECORD_KEY = "salvo/prefs";
// Screenshots of what a player sees, for a person to look at (SALVO_WEB_SHOTS, else the system's temp).
const SHOTS = process.env.SALVO_WEB_SHOTS || fs.mkdtempSync(path.join(os.tmpdir(), "salvo-shots-"));
const MENU = /screen state MENU/;
// The program and both packages of the data, each named by its release.
const PACKED = ["salvo-later.data", "salvo-later.js", "salvo.data", "salvo.js", "salvo.wasm"];
// In the page: the sea is sounding (a looping voice of the two-minute piece).
const SEA_PLAYS = () => Boolean(window.Module && Module.salvoAudio &&
  Module.salvoAudio.channels.some((c) => c.busy && c.source && c.source.loop && c.source.buffer.duration > 100));
const STATES = { MENU: 0, INGAME: 2, SETTINGS: 3, WIN: 4, LOSE: 5, SHOP: 6 };

let server, browser;
before(async () => {
  assert.ok(fs.existsSync(path.join(BUILD_DIR, "salvo.wasm")), `no web build in ${BUILD_DIR}: run scripts/web.sh --build-only`);
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

async function open(context, query = "?watch=1") {
  const page = await context.newPage();
  const log = new PageLog(page);
  const loaded = Date.now();
  await page.goto(server.url + "index.html" + query);
  return { page, log, loaded };
}

// The saved values of the page's preference record, as the game wrote them to localStorage.
async function savedRecord(page) {
  const text = await page.evaluate((key) => localStorage.getItem(key), RECORD_KEY);
  assert.ok(text, "no preference record in localStorage");
  const record = JSON.parse(text);
  assert.equal(record.store, "salvo-preferences");
  return JSON.parse(record.values._data);
}

// Polls a condition of the test's own (the server's requests) until it holds.
async function eventually(ready, what, timeout = 120_000) {
  const end = Date.now() + timeout;
  while (!ready()) {
    if (Date.now() > end) throw new Error(`${what} did not happen within ${timeout} ms`);
    await new Promise((later) => setTimeout(later, 100));
  }
}

function assertRealPicture(png, what) {
  const seen = picture(png);
  // A blank or single-colour frame has a handful of colour buckets and one covering nearly all of it;
  // the sea, the vessel and the widgets give hundreds, with much of the frame the sea's blue.
  assert.ok(seen.colours > 150, `${what}: only ${seen.colours} colours`);
  assert.ok(seen.largestShare < 0.5, `${what}: one colour covers ${(seen.largestShare * 100).toFixed(0)}%`);
  assert.ok(seen.seaShare > 0.15, `${what}: sea covers only ${(seen.seaShare * 100).toFixed(0)}%`);
  return seen;
}

describe("the game in a phone's browser", () => {
  test("shows its own loading screen with the download's progress before the game's data is here, then opens at the menu; " +
       "a touch on Play, then a drag and release fire a shell that hits; a hidden page pauses the battle", async () => {
    const context = await phone(browser);
    // The packed data stops half-way (a slow network): the page's loading screen is up, with the
    // emblem and a bar at the share that has arrived, and the game has not started.
    server.state.hold = { pattern: /salvo\.data/, share: 0.5 };
    let opened;
    try {
      opened = await open(context);
      const { page } = opened;
      await eventually(() => server.heldCount() > 0, "the data's first half being sent");
      await page.waitForFunction(() => /^DOWNLOADING\.\.\.\d+%$/.test(document.getElementById("status").textContent), null,
                                 { timeout: LONG_WAIT_MS });
      // Read at one moment (more of the first half may still be arriving).
      const cover = await page.evaluate(() => ({
        shown: getComputedStyle(document.getElementById("cover")).opacity,
        bar: parseFloat(document.getElementById("fill").style.width),
        label: document.getElementById("status").textContent,
        emblem: document.getElementById("emblem").naturalWidth,
        started: Boolean(window.Module && Module.calledRun),
      }));
      const shown = Number(/(\d+)%$/.exec(cover.label)[1]);
      assert.equal(cover.shown, "1", "the page's loading screen is not shown");
      assert.ok(cover.bar > 0 && cover.bar < 100, `the bar at ${cover.bar}% with half the data here`);
      // The label is the whole percent below the share, the bar's width the share to a tenth.
      assert.ok(shown <= cover.bar + 0.05 && shown > cover.bar - 1.05, `the label says ${shown}%, the bar ${cover.bar}%`);
      assert.ok(cover.emblem > 0, "the loading screen's emblem is not drawn");
      assert.ok(!cover.started && !opened.log.has(/screen state/), "the game started without its data");
      const seen = picture(await page.screenshot({ path: path.join(SHOTS, "page-loading.png") }));
      assert.ok(seen.colours > 30 && seen.seaShare > 0.5, `the page's loading screen: ${JSON.stringify(seen)}`);
    } finally {
      // The later package (the music) is held back in its turn, most of it not sent.
      server.state.hold = { pattern: /salvo-later\.data/, share: 0.2 };
      server.release();
    }
    const { page, log, loaded } = opened;
    const menu = await log.waitFor(MENU, "main menu");
    assert.equal(await page.locator("#cover").getAttribute("class"), "gone", "the page's loading screen still covers the menu");
    console.log(`# first menu frame ${menu.at - loaded} ms after the page was asked for`);
    // The menu shows without the later package, and nothing warns about what it holds; the sea
    // starts once it is here (a looping voice of the two-minute piece).
    try {
      await eventually(() => server.heldCount() > 0, "the later package's first part being sent");
      assert.ok(!log.has(/later package arrived/), "the later package counted as here while held back");
      assert.ok(!(await page.evaluate(SEA_PLAYS)), "the sea plays before its package is here");
    } finally {
      server.state.hold = null;
      server.release();
    }
    await log.waitFor(/web: the later package arrived/, "the later package");
    await page.waitForFunction(SEA_PLAYS, null, { timeout: LONG_WAIT_MS, polling: 200 });
    const warned = log.lines.filter((l) => /not found|has not arrived|may not be found|package error/.test(l.text));
    assert.deepEqual(warned.map((l) => l.text), [], "warnings about the held assets");
    // The canvas fills the phone's screen at its pixel ratio.
    const canvas = await page.evaluate(() => [canvas.width, canvas.height].map(Number));
    assert.deepEqual(canvas, [780, 1688]);
    assertRealPicture(await page.screenshot(), "the menu");

    const finger = await Finger.on(page);
    await tapUntil(page, finger, (w) => w.play, (w) => w.state === STATES.INGAME, "the battle screen");
    await log.waitFor(/screen state INGAME/, "the battle screen in the log");

    // The first battle starts behind its tutorial, which a tap puts away; then every reloaded gun
    // gets a drag onto the nearest opponent and a release, until a shell hits.
    const end = Date.now() + 90_000;
    while (!log.has(/hit /) && Date.now() < end) {
      const aim = await until(page, (w) => {
        if (w.state !== STATES.INGAME) throw new Error("the battle ended before a hit: state " + w.state);
        return w.aim || (w.closeTutor && { tutorial: w.closeTutor });
      }, "a reloaded gun with an opponent in place");
      if (aim.tutorial) {
        await finger.tap(aim.tutorial);
        continue;
      }
      const shots = log.count(/shot fired/);
      await finger.drag(aim.from, aim.to);
      await log.waitFor(new RegExp(`shot fired \\(${shots + 1}\\)`), "a shell leaving its muzzle after the release", 20_000);
      // The shell is in the air for a second or two; the next aim waits for the reload anyway.
    }
    assert.ok(log.has(/shot fired/), "no shell was fired");
    await log.waitFor(/hit /, "a hit on an opponent", 30_000);
    assertRealPicture(await page.screenshot(), "the battle");
    // The battle sounded through Web Audio, one-shots over one another (the sea's loop, the guns, the
    // hit).
    const voices = await page.evaluate(() => ({ started: Module.salvoAudio.started, mostAtOnce: Module.salvoAudio.mostAtOnce }));
    console.log(`# sounds started ${voices.started}, at most ${voices.mostAtOnce} at once`);
    assert.ok(voices.started >= 3, `only ${voices.started} sounds started`);
    assert.ok(voices.mostAtOnce >= 2, "no two sounds ever played at once");

    // The tab is hidden (another app, the lock button): the battle pauses, as on a desktop when its
    // window loses focus. The browser says so through the document's visibility.
    assert.equal((await where(page)).timeScale, 1);
    await page.evaluate(() => {
      Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
      Object.defineProperty(document, "hidden", { value: true, configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    });
    await until(page, (w) => w.timeScale === 0, "the battle pausing when the page is hidden");
    assert.ok(!log.has(/page error/), "the page reported errors:\n" + log.lines.filter((l) => /page error/.test(l.text)).map((l) => l.text).join("\n"));
    await context.close();
  });

  test("the win screen's Replay plays the battle again with its REPLAY banner and Back, and leaves the record as it was", async () => {
    const context = await phone(browser);
    // What the page asks of the browser around a battle: full screen at the first tap, a screen wake
    // lock while it runs, and to keep the saved record once one was played. Each call is recorded and
    // still made (a wake lock the headless browser lacks is stood in for).
    await context.addInitScript(() => {
      window.asked = [];
      const fullscreen = Element.prototype.requestFullscreen;
      Element.prototype.requestFullscreen = function (...a) {
        window.asked.push("fullscreen");
        return fullscreen ? fullscreen.apply(this, a) : Promise.resolve();
      };
      const lock = navigator.wakeLock;
      Object.defineProperty(navigator, "wakeLock", { configurable: true, value: {
        request: (type) => (window.asked.push("wake lock " + type),
          lock ? lock.request(type) : Promise.resolve({ release: () => (window.asked.push("wake lock released"), Promise.resolve()) })),
      } });
      const persist = navigator.storage.persist.bind(navigator.storage);
      navigator.storage.persist = () => (window.asked.push("persist"), persist());
    });
    const first = await context.newPage();
    await first.goto(server.url + "manifest.json");  // the page's origin, before the game runs there
    // A player past the tutorial with the top weapon: a shell or two sinks each of the first stage's ships.
    const data = { sound: false, vibrate: false, BGM: false, tutorial: false, skinUsed: 0, weaponUsed: 0, totalSkin: 0,
      totalWeapon: 0, level: 1, money: 100, upgradeIncome: 12, upgradeHP: 12, upgradeReload: 1 };
    await first.evaluate(([key, text]) => localStorage.setItem(key, text),
      [RECORD_KEY, JSON.stringify({ store: "salvo-preferences", version: 1, values: { _data: JSON.stringify(data) } })]);
    await first.close();
    const { page, log } = await open(context);
    await log.waitFor(MENU, "main menu");
    const finger = await Finger.on(page);
    await tapUntil(page, finger, (w) => w.play, (w) => w.state === STATES.INGAME && w.hud, "the battle screen");
    for (let frame = 0; frame < 60; ++frame) await finger.nextFrame();  // the screen's opening slide has ended
    const battle = await where(page);
    // The in-battle display at a phone's size, as the battle starts: every graphic it shows inside the
    // portrait view, 60 of its 1080 reference units clear of the edges, and all in the top quarter
    // (the middle is kept for the fortress of a fortress stage).
    const view = await page.evaluate(() => { const r = document.getElementById("canvas").getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom }; });
    const margin = 60 / 1080 * (view.right - view.left) - 0.5;
    assert.ok(battle.hud.length >= 6, `the display shows ${battle.hud.length} graphics`);
    for (const { name, rect: [left, top, right, bottom] } of battle.hud) {
      assert.ok(left >= view.left + margin && right <= view.right - margin && top >= view.top + margin &&
        bottom <= view.bottom - margin, `${name} ${[left, top, right, bottom]} is not inside the view ${JSON.stringify(view)}`);
      assert.ok(bottom <= view.top + (view.bottom - view.top) / 4, `${name} ${[left, top, right, bottom]} stands in the middle of the view`);
    }
    await page.screenshot({ path: path.join(SHOTS, "battle-display.png") });
    const end = Date.now() + 90_000;
    for (;;) {
      const w = await until(page, (r) => (r.replay || r.aim) && r, "an aim or the end screen's Replay");
      if (w.replay) break;
      if (Date.now() > end) throw new Error("the battle did not end");
      await finger.drag(w.aim.from, w.aim.to);
      await until(page, (r) => r.replay || !r.aim, "the shot leaving");
    }
    await log.waitFor(/replay: recorded the battle of stage 1: won/, "the battle recorded");
    await log.waitFor(/web: the browser (keeps|may clear) the saved record/, "the browser asked to keep the record");
    const asked = await page.evaluate(() => window.asked);
    assert.equal(asked[0], "fullscreen", `the first tap did not ask for full screen: ${asked}`);
    assert.equal(asked.filter((a) => a === "fullscreen").length, 1, `full screen asked more than once: ${asked}`);
    assert.ok(asked.indexOf("wake lock screen") > 0, `no wake lock while the battle ran: ${asked}`);
    assert.ok(asked.indexOf("persist") > asked.indexOf("wake lock screen"), `the record was not asked to be kept after the battle: ${asked}`);
    assert.equal(asked.filter((a) => a === "persist").length, 1, `persist asked more than once: ${asked}`);
    // The won level is saved a second after the win screen shows; the record is compared from then on.
    for (let frame = 0; frame < 600 && (await savedRecord(page)).level !== 2; ++frame) await finger.nextFrame();
    assert.equal((await savedRecord(page)).level, 2, "the won level was not saved");
    const stored = await page.evaluate((key) => localStorage.getItem(key), RECORD_KEY);
    await page.screenshot({ path: path.join(SHOTS, "replay-button.png") });

    await tapUntil(page, finger, (w) => w.replay, (w) => w.replaying, "the replay starting");
    await log.waitFor(/replay: showing the battle of stage 1/, "the replay shown");
    for (let frame = 0; frame < 120; ++frame) await finger.nextFrame();
    assertRealPicture(await page.screenshot({ path: path.join(SHOTS, "replay.png") }), "the replay");
    await tapUntil(page, finger, (w) => w.replayBack, (w) => !w.replaying, "Back ending the replay");
    await log.waitFor(/replay: closed/, "the replay closed");
    assert.ok((await where(page)).replay, "the win screen is not back with its Replay");
    await page.screenshot({ path: path.join(SHOTS, "replay-after.png") });
    assert.equal(await page.evaluate((key) => localStorage.getItem(key), RECORD_KEY), stored, "the replay wrote the record");
    const kept = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith("salvo/replays/")).sort());
    assert.deepEqual(kept, ["salvo/replays/battle-0.salvoreplay", "salvo/replays/best-stage-1.salvoreplay"]);
    assert.ok(!log.has(/page error|parted from its recording/), log.lines.filter((l) => /page error|parted/.test(l.text)).map((l) => l.text).join("\n"));
    await context.close();
  });

  test("a WebGL context the browser takes away pauses and says so, draws the game again when given back, and says when it does not come back", async () => {
    const context = await phone(browser);
    const { page, log } = await open(context);
    await log.waitFor(MENU, "main menu");
    await page.evaluate(() => {
      window.salvoLoseContext = document.getElementById("canvas").getContext("webgl2").getExtension("WEBGL_lose_context");
      window.salvoLoseContext.loseContext();
    });
    await log.waitFor(/took the WebGL context away/, "the context loss noticed");
    await log.waitFor(/notice \(warning\) web\.picture: The picture was lost/, "the picture notice");
    assert.match(await page.locator("#status").textContent(), /The picture was lost\. The game is paused/);
    await page.screenshot({ path: path.join(SHOTS, "picture-lost.png") });
    await page.evaluate(() => window.salvoLoseContext.restoreContext());
    await log.waitFor(/WebGL context given back/, "the context given back");
    // A few frames in the new context, then the picture is the menu again.
    await page.evaluate(() => new Promise((done) => { let n = 0; const step = () => (++n < 10 ? requestAnimationFrame(step) : done()); requestAnimationFrame(step); }));
    assert.equal(await page.locator("#cover").getAttribute("class"), "gone", "the page still covers the picture");
    assertRealPicture(await page.screenshot(), "the menu after the context came back");
    assert.ok(!log.has(/GL error|page error/), "errors after the context came back:\n" +
      log.lines.filter((l) => /GL error|page error/.test(l.text)).map((l) => l.text).join("\n"));

    // Taken away for good: the page says the picture did not come back, and how to play on.
    await page.evaluate(() => window.salvoLoseContext.loseContext());
    await log.waitFor(/the WebGL context did not come back/, "the lasting loss told");
    assert.match(await page.locator("#status").textContent(), /did not come back\. Reload the page to play on; your progress is saved/);
    await page.screenshot({ path: path.join(SHOTS, "picture-gone.png") });
    await context.close();
  });

  test("a scene that cannot load, a browser that gives no WebGL 2 context and a storage that refuses writes are told on screen; what was stored stays; " +
       "a later package of another release is left unused", async () => {
    const stored = JSON.stringify({ store: "salvo-preferences", version: 1, generation: 4,
      values: { level: 7, _data: JSON.stringify({ level: 7, money: 1234 }) } });
    await Promise.all([
      (async () => {
        // The music's package under this release's name holds another release's files (a copy mixed
        // from two): the game plays on without it, and says why.
        const release = fs.readFileSync(path.join(BUILD_DIR, "release"), "utf8");
        const other = release.slice(0, -6) + (release.endsWith("000000") ? "111111" : "000000");
        const mixed = Buffer.from(fs.readFileSync(path.join(BUILD_DIR, "salvo-later.data")).toString("latin1").split(release).join(other), "latin1");
        const context = await phone(browser);
        await context.route(/salvo-later\.data/, (route) => route.fulfill({ body: mixed, contentType: "application/octet-stream" }));
        const { page, log } = await open(context);
        await log.waitFor(MENU, "main menu beside a mixed later package");
        await log.waitFor(new RegExp(`later package is of release '${other}', not this one; not used`), "the mixed package refused");
        for (let frame = 0; frame < 30; ++frame) await page.evaluate(() => new Promise((next) => requestAnimationFrame(next)));
        assert.ok(!log.has(/later package arrived/), "the mixed package was used");
        assert.ok(!(await page.evaluate(SEA_PLAYS)), "the sea plays from a mixed package");
        await context.close();
      })(),
      (async () => {
        const context = await phone(browser);
        const { page, log } = await open(context, "?scene=Scenes/NoSuchScene&watch=1");
        await log.waitFor(/scene 'Scenes\/NoSuchScene' not loaded/, "the scene failure in the log");
        await log.waitFor(/notice \(error\) web\.scene/, "the scene notice");
        assert.match(await page.locator("#status").textContent(), /could not load its scene \(Scenes\/NoSuchScene\)/);
        assert.ok(await page.locator("#status").isVisible());
        await page.screenshot({ path: path.join(SHOTS, "scene-missing.png") });
        await context.close();
      })(),
      (async () => {
        // WebGL 2 is known but no context is given (hardware acceleration off): the game says so
        // when it makes its own, with the browser's reason.
        const context = await phone(browser);
        await context.addInitScript(() => {
          const getContext = HTMLCanvasElement.prototype.getContext;
          HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
            return kind === "webgl2" ? null : getContext.call(this, kind, ...rest);
          };
        });
        const { page, log } = await open(context);
        await log.waitFor(/web: this browser gives the page no WebGL 2 context/, "the missing context in the log");
        assert.match(await page.locator("#status").textContent(),
                     /^This browser has no WebGL 2, which the game needs to draw\..*hardware acceleration on\. \(this browser gives the page no WebGL 2 context/);
        assert.equal(await page.locator("#cover").getAttribute("class"), "problem");
        await context.close();
      })(),
      (async () => {
        const context = await phone(browser);
        const setup = await context.newPage();
        await setup.goto(server.url + "manifest.json");
        await setup.evaluate(([key, text]) => localStorage.setItem(key, text), [RECORD_KEY, stored]);
        await setup.close();
        // From here on the browser refuses every write of this site (a full quota, a locked-down profile).
        await context.addInitScript(() => {
          Storage.prototype.setItem = function () { throw new DOMException("the quota is full", "QuotaExceededError"); };
        });
        const { page, log } = await open(context);
        await log.waitFor(MENU, "main menu with storage refusing writes");
        const finger = await Finger.on(page);
        await tapUntil(page, finger, (w) => w.settings, (w) => w.state === STATES.SETTINGS && w.soundSwitch, "the settings dialog");
        await tapUntil(page, finger, (w) => w.soundSwitch, (w) => w.soundOn === false, "the sound switch going off");
        await log.waitFor(/notice \(warning\) preferences\.save: Progress cannot be saved/, "the cannot-save notice");
        assert.ok(log.has(/QuotaExceededError/), "the log does not say why");
        await page.screenshot({ path: path.join(SHOTS, "cannot-save.png") });
        assert.equal(await page.evaluate((key) => localStorage.getItem(key), RECORD_KEY), stored, "the stored record changed");
        await context.close();
      })(),
    ]);
  });

  test("once loaded, the page plays offline from one release's copy, fetched once; Chromium finds it installable", async () => {
    const release = fs.readFileSync(path.join(BUILD_DIR, "release"), "utf8");
    const context = await phone(browser);
    const before = new Map(server.asked);
    const sentBefore = new Map(server.sent);
    const { page, log } = await open(context);
    await log.waitFor(MENU, "main menu");
    // The offline copy is complete once the service worker is active with every file kept.
    const kept = await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      const names = await caches.keys();
      const cache = await caches.open(names[0]);
      return { names, files: (await cache.keys()).map((request) => { const u = new URL(request.url); return u.pathname.split("/").pop() + u.search; }).sort() };
    });
    assert.deepEqual(kept.names, ["salvo-" + release]);
    assert.deepEqual(kept.files, ["apple-touch-icon.png", "favicon-32.png", "icon-192.png", "icon-512.png", "icon-maskable-512.png",
      "index.html", "manifest.json", ...PACKED.map((f) => f + "?r=" + release)]);
    const asked = (name) => (server.asked.get(name) || 0) - (before.get(name) || 0);
    // The offline copy took the program and data from the browser's cache: each came over the wire once.
    for (const file of PACKED) assert.equal(asked(file), 1, `${file} asked for ${asked(file)} times on a first visit`);
    // The test's browser profile is an incognito one, where nothing installs: that one error is the
    // profile's, not the page's.
    const errors = await (await context.newCDPSession(page)).send("Page.getInstallabilityErrors");
    assert.deepEqual(errors.installabilityErrors.filter((e) => e.errorId !== "in-incognito"), [],
                     "Chromium does not find the page installable");

    // A later online visit: the copy serves everything; nothing big comes again.
    const firstVisit = [...server.sent].reduce((n, [name, bytes]) => n + bytes - (sentBefore.get(name) || 0), 0);
    const again = new Map(server.asked);
    log.lines = [];
    await page.reload();
    await log.waitFor(MENU, "main menu on a later online visit");
    const later = [...server.asked].filter(([name, count]) => count > (again.get(name) || 0)).map(([name]) => name);
    console.log(`# first visit ${firstVisit} bytes sent (gzip); a later online visit asked for: ${later.join(", ") || "nothing"}`);
    for (const file of PACKED) assert.ok(!later.includes(file), `${file} fetched again on a later visit`);

    await context.setOffline(true);
    log.lines = [];
    await page.reload();
    await log.waitFor(MENU, "main menu with the network gone");
    await context.close();
  });

  test("a release published while the offline copy is refreshing starts whole: the old one offline, the new one on the next visit whatever the query", async () => {
    const r1 = fs.readFileSync(path.join(BUILD_DIR, "release"), "utf8");
    const r2 = r1.slice(0, -6) + (r1.endsWith("000000") ? "111111" : "000000");
    // Release 2: the same build under another id (page, script, offline copy and packed data).
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "salvo-release-"));
    for (const name of fs.readdirSync(BUILD_DIR)) {
      const from = path.join(BUILD_DIR, name);
      if (fs.statSync(from).isDirectory()) { fs.cpSync(from, path.join(dir, name), { recursive: true }); continue; }
      if (!/\.(html|js|wasm|data|json)$/.test(name) && name !== "release") continue;
      fs.writeFileSync(path.join(dir, name), Buffer.from(fs.readFileSync(from).toString("latin1").split(r1).join(r2), "latin1"));
    }
    const context = await phone(browser);
    try {
      const { page, log } = await open(context);
      await log.waitFor(new RegExp(`release ${r1} \\(page, program and data agree\\)`), "release 1 started");
      await log.waitFor(MENU, "main menu of release 1");
      await page.evaluate(() => navigator.serviceWorker.ready);
      // Release 2 is published; the next visit starts its copy, whose data never arrives: the browser is
      // closed half-way (the download is cut off).
      server.state.root = dir;
      server.state.stall = /salvo\.data/;
      await page.reload();
      await eventually(() => server.stalledCount() > 0, "release 2's data being fetched for the offline copy");
      await page.close();
      server.unstall();
      await lockFree(context, server.url);
      server.state.stall = /./;  // no network at all
      const offline = await open(context);
      await offline.log.waitFor(/release \w+ \(page, program and data agree\)|mixed from two releases|invalid/, "a release starting offline");
      assert.ok(offline.log.has(new RegExp(`release ${r1} \\(page, program and data agree\\)`)), "release 1 did not start whole offline:\n" +
        offline.log.lines.slice(-10).map((l) => l.text).join("\n"));
      await offline.log.waitFor(MENU, "main menu of release 1 offline");
      await offline.page.close();
      server.unstall();
      server.state.stall = null;
      await lockFree(context, server.url);
      // Back online, at an address with a query: release 2's copy is made whole, then starts.
      server.state.stall = null;
      const online = await open(context, "?from=home-screen");
      await online.page.waitForFunction((r2) => caches.keys().then((k) => k.length === 1 && k[0] === "salvo-" + r2), r2, { timeout: 120_000, polling: 500 });
      await online.page.close();  // one tab of the game at a time
      await lockFree(context, server.url);
      const next = await open(context, "?utm_source=elsewhere&watch=1");
      await next.log.waitFor(new RegExp(`release ${r2} \\(page, program and data agree\\)`), "release 2 starting whole on the next visit");
      await next.log.waitFor(MENU, "main menu of release 2");
    } finally {
      server.state.root = BUILD_DIR;
      server.state.stall = null;
      server.unstall();
      await context.close();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });

  test("a setting switched off is still off after the page is reloaded", async () => {
    const context = await phone(browser);
    const { page, log } = await open(context);
    await log.waitFor(MENU, "main menu");
    assert.equal((await savedRecord(page)).sound, true, "a new player starts with sound on");

    const finger = await Finger.on(page);
    // On the way, the shop: its vessel on the pier, drawn whole, then home again.
    await tapUntil(page, finger, (w) => w.shop, (w) => w.state === STATES.SHOP && w.shopHome, "the shop");
    for (let frame = 0; frame < 45; ++frame) await finger.nextFrame();
    assertRealPicture(await page.screenshot({ path: path.join(SHOTS, "shop.png") }), "the shop");
    assert.ok(!log.has(/warning/), "the shop warned:\n" + log.lines.filter((l) => /warning/.test(l.text)).map((l) => l.text).join("\n"));
    await tapUntil(page, finger, (w) => w.shopHome, (w) => w.state === STATES.MENU, "the menu from the shop");
    await tapUntil(page, finger, (w) => w.settings, (w) => w.state === STATES.SETTINGS && w.soundSwitch, "the settings dialog");
    assert.equal((await where(page)).soundOn, true);
    await tapUntil(page, finger, (w) => w.soundSwitch, (w) => w.soundOn === false, "the sound switch going off");
    assert.equal((await savedRecord(page)).sound, false, "the switch was not saved when it changed");

    await page.reload();
    log.lines = [];
    await log.waitFor(MENU, "main menu after the reload");
    assert.equal((await savedRecord(page)).sound, false);
    const dialog = await tapUntil(page, finger, (w) => w.settings, (w) => w.state === STATES.SETTINGS && w.soundSwitch,
                                  "the settings dialog after the reload");
    assert.equal(dialog.soundOn, false, "the dialog shows sound on after the reload");

    // A second tab of the game: it says where the game is and leaves the record alone.
    const stored = await page.evaluate((key) => localStorage.getItem(key), RECORD_KEY);
    const second = await open(context);
    await second.page.locator("#here").waitFor({ state: "visible" });
    assert.match(await second.page.locator("#status").textContent(), /Salvo is open in another tab/);
    await second.page.screenshot({ path: path.join(SHOTS, "other-tab.png") });
    assert.equal(await page.evaluate((key) => localStorage.getItem(key), RECORD_KEY), stored, "the second tab wrote the record");
    // The first tab switches the sound back on while the second waits.
    await tapUntil(page, finger, (w) => w.soundSwitch, (w) => w.soundOn === true, "the sound switch going on");
    assert.equal((await savedRecord(page)).sound, true);
    // "Play here": the first tab saves and lets go, the second plays with what the first saved.
    await second.page.locator("#here").tap();
    await log.waitFor(/handed over to another tab; everything is saved/, "the first tab handing over");
    await second.log.waitFor(MENU, "main menu in the second tab");
    assert.match(await page.locator("#status").textContent(), /Salvo is open in another tab/);
    const secondFinger = await Finger.on(second.page);
    const taken = await tapUntil(second.page, secondFinger, (w) => w.settings, (w) => w.state === STATES.SETTINGS && w.soundSwitch,
                                 "the settings dialog in the second tab");
    assert.equal(taken.soundOn, true, "the second tab lost the first tab's last change");
    await tapUntil(second.page, secondFinger, (w) => w.soundSwitch, (w) => w.soundOn === false, "the sound switch going off in the second tab");
    const generation = JSON.parse(await page.evaluate((key) => localStorage.getItem(key), RECORD_KEY)).generation;
    assert.ok(generation > JSON.parse(stored).generation, "the record's generation did not grow");
    assert.equal((await savedRecord(second.page)).sound, false);
    // The first tab's game still listens to the keyboard, yet Enter on its focused "Play here" presses
    // that button: the other tab is asked to let go.
    await page.locator("#here").waitFor({ state: "visible" });
    await page.locator("#here").focus();
    await page.keyboard.press("Enter");
    await second.log.waitFor(/handed over to another tab; everything is saved/, "the second tab handing over after Enter");
    await context.close();
  });

  test("reduced motion starts on where the browser asks for it, a record's own choice wins; Enter plays from the menu", async () => {
    const options = { reducedMotion: false, vibrate: true, sound: true, BGM: true, tutorial: true, level: 1, money: 100 };
    const chosen = JSON.stringify({ store: "salvo-preferences", version: 1, values: { _data: JSON.stringify(options) } });
    const cases = [
      { name: "asked for, a new player", motion: "reduce", record: null, expect: true },
      { name: "asked for, the player chose full motion", motion: "reduce", record: chosen, expect: false },
      { name: "not asked for, a new player", motion: "no-preference", record: null, expect: false },
    ];
    // Side by side: each in its own browser profile.
    await Promise.all(cases.map(async (c) => {
      const context = await phone(browser, undefined, { reducedMotion: c.motion });
      const page = await context.newPage();
      if (c.record) {
        await page.goto(server.url + "manifest.json");  // the page's origin, before the game runs there
        await page.evaluate(([key, text]) => localStorage.setItem(key, text), [RECORD_KEY, c.record]);
      }
      const log = new PageLog(page);
      await page.goto(server.url + "index.html?watch=1");
      await log.waitFor(MENU, `main menu (${c.name})`);
      // Off is the record's default and need not be written.
      assert.equal((await savedRecord(page)).reducedMotion ?? false, c.expect, c.name);
      if (c.record === null && c.expect) {
        // A keyboard works the page as a finger does: Enter is the menu's PLAY.
        await page.keyboard.press("Enter");
        await log.waitFor(/screen state INGAME/, "the battle after Enter");
      }
      await context.close();
    }));
  });

  test("a damaged preference record (garbage, nested 10,000 deep, a NUL) is kept aside as it was and the game starts afresh", async () => {
    const record = JSON.stringify({ store: "salvo-preferences", version: 1, values: { level: 9 } });
    const cases = [
      { name: "garbage", text: "{\"store\": \"salvo-pref" },
      { name: "deep", text: "[".repeat(10000) + "]".repeat(10000) },
      { name: "nul", text: record + "\u0000tail" },
    ];
    // Side by side: each in its own browser profile.
    await Promise.all(cases.map(async (c) => {
      const context = await phone(browser);
      const page = await context.newPage();
      await page.goto(server.url + "manifest.json");  // the page's origin, before the game runs there
      await page.evaluate(([key, text]) => localStorage.setItem(key, text), [RECORD_KEY, c.text]);
      const log = new PageLog(page);
      await page.goto(server.url + "index.html?watch=1");
      await log.waitFor(MENU, `main menu (${c.name})`);
      assert.ok(log.has(/damaged .*kept as 'localStorage:salvo\/prefs\.damaged\./), `${c.name}: no warning naming where the record went`);
      const aside = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith("salvo/prefs.damaged.")));
      assert.equal(aside.length, 1, c.name);
      assert.ok(await page.evaluate(([k, text]) => localStorage.getItem(k) === text, [aside[0], c.text]), `${c.name}: not kept as it was`);
      assert.equal((await savedRecord(page)).level, 1, c.name);
      assert.ok(log.has(/notice \(warning\) preferences\.damaged: Saved progress was damaged/), `${c.name}: the player is not told`);
      if (c.name === "deep") await page.screenshot({ path: path.join(SHOTS, "record-damaged.png") });
      await context.close();
    }));
  });

  test("in a landscape phone and a desktop window the portrait view stands centred at full height, and shots inside it hit", async () => {
    const context = await phone(browser, { width: 844, height: 390 }, { isMobile: false });
    const { page, log } = await open(context);
    await log.waitFor(MENU, "main menu in landscape");
    const view = async () => page.evaluate(() => { const r = document.getElementById("canvas").getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; });
    const expectCentred = async (width, height) => {
      const [left, top, w, h] = await view();
      assert.equal(h, height, "not at full height");
      assert.ok(Math.abs(w - (height * 9) / 16) < 1, `width ${w} for height ${h}`);
      assert.ok(Math.abs(left + w / 2 - width / 2) < 1, `not centred: ${left} + ${w} in ${width}`);
      assert.equal(top, 0);
    };
    await expectCentred(844, 390);
    const finger = await Finger.on(page);
    // A touch on the backdrop beside the view does nothing.
    await finger.tap([40, 200]);
    assert.equal((await where(page)).state, STATES.MENU);
    await tapUntil(page, finger, (w) => w.play, (w) => w.state === STATES.INGAME, "the battle screen in landscape");
    const fireUntilHit = async (shoot, what) => {
      const hits = log.count(/hit /);
      const end = Date.now() + 90_000;
      while (log.count(/hit /) === hits && Date.now() < end) {
        const aim = await until(page, (w) => w.aim || (w.closeTutor && { tutorial: w.closeTutor }), "a reloaded gun");
        if (aim.tutorial) { await finger.tap(aim.tutorial); continue; }
        const shots = log.count(/shot fired/);
        await shoot(aim);
        await log.waitFor(new RegExp(`shot fired \\(${shots + 1}\\)`), `a shell fired by ${what}`, 20_000);
      }
      assert.ok(log.count(/hit /) > hits, `no hit by ${what}`);
    };
    await fireUntilHit((aim) => finger.drag(aim.from, aim.to), "touch in landscape");
    await page.screenshot({ path: path.join(SHOTS, "landscape-844x390.png") });

    // A desktop window, the mouse.
    await page.setViewportSize({ width: 1280, height: 800 });
    await page.evaluate(() => new Promise((frame) => requestAnimationFrame(() => requestAnimationFrame(frame))));
    await expectCentred(1280, 800);
    await fireUntilHit(async (aim) => {
      await page.mouse.move(...aim.from);
      await page.mouse.down();
      for (let i = 1; i <= 8; ++i) {
        await page.mouse.move(aim.from[0] + ((aim.to[0] - aim.from[0]) * i) / 8, aim.from[1] + ((aim.to[1] - aim.from[1]) * i) / 8);
        await finger.nextFrame();
      }
      await page.mouse.up();
    }, "mouse in a desktop window");
    await page.screenshot({ path: path.join(SHOTS, "desktop-1280x800.png") });
    await context.close();
  });
});
