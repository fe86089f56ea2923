// The game as a phone's browser runs it: the built page in headless Chromium with a phone's screen
// and touch. Needs build-web/ (scripts/web.sh --build-only) and Chromium.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";

import { BUILD_DIR, Finger, PageLog, launch, phone, serve, tapUntil, until, where } from "./page.mjs";
import { describe as picture } from "./picture.mjs";

const RECORD_KEY = "salvo/prefs";
const MENU = /screen state MENU/;
const STATES = { MENU: 0, INGAME: 2, SETTINGS: 3 };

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
  test("opens at the menu; a touch on Play, then a drag and release fire a shell that hits; a hidden page pauses the battle", async () => {
    const context = await phone(browser);
    const { page, log, loaded } = await open(context);
    const menu = await log.waitFor(MENU, "main menu");
    console.log(`# first menu frame ${menu.at - loaded} ms after the page was asked for`);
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

  test("a WebGL context the browser takes away and gives back draws the game again", async () => {
    const context = await phone(browser);
    const { page, log } = await open(context);
    await log.waitFor(MENU, "main menu");
    await page.evaluate(() => {
      window.salvoLoseContext = document.getElementById("canvas").getContext("webgl2").getExtension("WEBGL_lose_context");
      window.salvoLoseContext.loseContext();
    });
    await log.waitFor(/took the WebGL context away/, "the context loss noticed");
    await page.evaluate(() => window.salvoLoseContext.restoreContext());
    await log.waitFor(/WebGL context given back/, "the context given back");
    // A few frames in the new context, then the picture is the menu again.
    await page.evaluate(() => new Promise((done) => { let n = 0; const step = () => (++n < 10 ? requestAnimationFrame(step) : done()); requestAnimationFrame(step); }));
    assertRealPicture(await page.screenshot(), "the menu after the context came back");
    assert.ok(!log.has(/GL error|page error/), "errors after the context came back:\n" +
      log.lines.filter((l) => /GL error|page error/.test(l.text)).map((l) => l.text).join("\n"));
    await context.close();
  });

  test("once loaded, the page plays offline", async () => {
    const context = await phone(browser);
    const { page, log } = await open(context);
    await log.waitFor(MENU, "main menu");
    // The offline copy is complete once the service worker is active with every file kept.
    const kept = await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      const names = await caches.keys();
      const cache = await caches.open(names[0]);
      return (await cache.keys()).map((request) => new URL(request.url).pathname.split("/").pop()).sort();
    });
    assert.deepEqual(kept, ["", "index.html", "manifest.json", "salvo.data", "salvo.js", "salvo.wasm"]);
    await context.setOffline(true);
    log.lines = [];
    await page.reload();
    await log.waitFor(MENU, "main menu with the network gone");
    await context.close();
  });

  test("a setting switched off is still off after the page is reloaded", async () => {
    const context = await phone(browser);
    const { page, log } = await open(context);
    await log.waitFor(MENU, "main menu");
    assert.equal((await savedRecord(page)).sound, true, "a new player starts with sound on");

    const finger = await Finger.on(page);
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
    await context.close();
  });

  test("a damaged preference record is kept aside and the game starts afresh", async () => {
    const context = await phone(browser);
    const page = await context.newPage();
    await page.goto(server.url + "manifest.json");  // the page's origin, before the game runs there
    await page.evaluate((key) => localStorage.setItem(key, "{\"store\": \"salvo-pref"), RECORD_KEY);
    const log = new PageLog(page);
    await page.goto(server.url + "index.html?watch=1");
    await log.waitFor(MENU, "main menu");
    assert.ok(log.has(/damaged .*kept as 'localStorage:salvo\/prefs\.damaged\./), "no warning naming where the record went");
    const aside = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith("salvo/prefs.damaged.")));
    assert.equal(aside.length, 1);
    assert.equal(await page.evaluate((k) => localStorage.getItem(k), aside[0]), "{\"store\": \"salvo-pref");
    assert.equal((await savedRecord(page)).level, 1);
    await context.close();
  });
});
