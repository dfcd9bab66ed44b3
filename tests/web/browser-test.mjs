// The web build in a real browser: Debian's chromium, headless, as a phone held in landscape
// (844x390 CSS pixels, three device pixels each, touch). Serves the page from 127.0.0.1 and
// plays the sandbox street by touch: waits for the first frame, taps the start panel's button,
// holds and lets go of the power button (with a second finger on the sound toggle meanwhile),
// and reads the run's summary to see that the spider threw a strand and swung. Checks a
// screenshot of the street, the back key, the pause while the page is hidden, and reloads
// the page to check that the save written through the HUD and a file written directly were
// kept in IndexedDB.
//
// Usage: node browser-test.mjs --page DIR [--screenshot FILE.png] [--chromium PATH]
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync, mkdirSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { dirname, extname, join, resolve, sep } from "node:path";
import { gzipSync } from "node:zlib";
import puppeteer from "puppeteer-core";

const PHONE = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
// The sandbox's sky colour (StreetLook::kSky, 0.52 0.74 0.95) in 8 bits.
const SKY = [133, 189, 242];
// The interface's reference screen: positions scale by min(w / 1920, h / 1080).
const REF = { width: 1920, height: 1080 };
const WAIT_MS = 60_000; // generous: swiftshader on two busy cores is slow, and nothing here is timed

function parseArgs(argv) {
  const out = { page: null, screenshot: null, chromium: process.env.CHROMIUM || "/usr/bin/chromium" };
  for (let i = 0; i < argv.length; ++i) {
    const key = argv[i].replace(/^--/, "");
    if (!(key in out) || i + 1 >= argv.length) throw new Error(`unknown or incomplete option ${argv[i]}`);
    out[key] = argv[++i];
  }
  if (!out.page) throw new Error("--page DIR is required");
  out.page = resolve(out.page);
  return out;
}

// --- a static file server on the loopback address ----------------------------------------
const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
};

function serve(root) {
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = resolve(root, "." + (path.endsWith("/") ? path + "index.html" : path));
    if (!file.startsWith(root + sep)) {
      res.writeHead(403).end();
      return;
    }
    let body;
    try {
      body = readFileSync(file);
    } catch {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, {
      "Content-Type": TYPES[extname(file)] || "application/octet-stream",
      "Cache-Control": "no-store",
    });
    res.end(body);
  });
  return new Promise((ok) => server.listen(0, "127.0.0.1", () => ok(server)));
}

// --- checks ---------------------------------------------------------------------------------
const results = [];
function check(name, pass, detail = "") {
  results.push(pass);
  console.log(`${pass ? "ok" : "not ok"} - ${name}${detail ? ` (${detail})` : ""}`);
  return pass;
}
const near = (a, b, tol) => a.every((v, i) => Math.abs(v - b[i]) <= tol);

async function summaryOf(page) {
  const line = await page.evaluate(() => (window.Module && Module.skySummary ? Module.skySummary() : null));
  return line ? JSON.parse(line) : null;
}

async function waitForFrames(page, frames) {
  await page.waitForFunction(
    (n) => {
      const line = window.Module && Module.skySummary && Module.skySummary();
      return line && JSON.parse(line).frames >= n;
    },
    { timeout: WAIT_MS, polling: 50 },
    frames,
  );
  return summaryOf(page);
}

// Waits until the summary satisfies `done` (or the wait runs out), then a few frames more
// so that anything counted twice would show.
async function settle(page, done) {
  const deadline = Date.now() + WAIT_MS;
  let s = await summaryOf(page);
  while (!done(s) && Date.now() < deadline) {
    await new Promise((ok) => setTimeout(ok, 50));
    s = await summaryOf(page);
  }
  return waitForFrames(page, s.frames + 5);
}

// Reads a PNG in the browser itself (no image library needed here) and measures, as the
// desktop's render check does: the share of the picture's top rows that show the sky, of
// the patch where the play camera shows the road ahead that is grey road, its distinct
// colours (every other pixel), and the share of black in the bars beside it.
async function pixelsOf(browser, png, left, picW) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(
      async (b64, left, picW, sky) => {
        const blob = await (await fetch(`data:image/png;base64,${b64}`)).blob();
        const image = await createImageBitmap(blob);
        const canvas = new OffscreenCanvas(image.width, image.height);
        const g = canvas.getContext("2d");
        g.drawImage(image, 0, 0);
        const w = image.width, h = image.height;
        const d = g.getImageData(0, 0, w, h).data;
        const px = (x, y) => [d[(y * w + x) * 4], d[(y * w + x) * 4 + 1], d[(y * w + x) * 4 + 2]];
        let skyN = 0, skyT = 0;
        for (let y = 0; y < 8; ++y)
          for (let x = left; x < left + picW; ++x, ++skyT) {
            const c = px(x, y);
            skyN += c.every((v, k) => Math.abs(v - sky[k]) <= 6);
          }
        // The road's middle 100 units ahead of a spider flying at the ledge's height lands
        // there in the picture (the desktop check works it out from the camera's framing);
        // fog tints it a little blue.
        const rx = left + Math.round(picW * 0.248), ry = Math.round(h * 0.9625);
        const dx = Math.round((picW * 20) / 1280), dy = Math.round((h * 40) / 720);
        let roadN = 0, roadT = 0;
        for (let y = Math.max(0, ry - dy); y < Math.min(h, ry + dy); ++y)
          for (let x = rx - dx; x < rx + dx; ++x, ++roadT) {
            const c = px(x, y);
            const hi = Math.max(...c), lo = Math.min(...c);
            roadN += hi - lo <= 32 && hi >= 30 && hi <= 140;
          }
        const colours = new Set();
        for (let y = 0; y < h; y += 2)
          for (let x = left; x < left + picW; x += 2) {
            const c = px(x, y);
            colours.add((c[0] << 16) | (c[1] << 8) | c[2]);
          }
        let barN = 0, barT = 0;
        for (let y = 0; y < h; y += 4)
          for (const x of [2, w - 3]) {
            if (x < 0 || x >= w) continue;
            ++barT;
            barN += px(x, y).every((v) => v <= 8);
          }
        return { width: w, height: h, sky: skyN / skyT, road: roadN / roadT, colours: colours.size, bars: barT ? barN / barT : 1 };
      },
      Buffer.from(png).toString("base64"),
      left,
      picW,
      SKY,
    );
  } finally {
    await page.close();
  }
}

function downloadSize(dir) {
  let raw = 0;
  let gz = 0;
  const files = [];
  for (const name of readdirSync(dir)) {
    const file = join(dir, name);
    if (!statSync(file).isFile()) continue;
    const bytes = readFileSync(file);
    const packed = gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    gz += packed;
    files.push(`${name} ${bytes.length} -> ${packed}`);
  }
  return { raw, gz, files };
}

function chromiumArgs(userDataDir) {
  const args = [
    "--headless",
    // WebGL 2 with no GPU: ANGLE over SwiftShader, the CPU renderer shipped with chromium.
    "--use-gl=angle",
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--ignore-gpu-blocklist",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-extensions",
    "--mute-audio",
    "--disable-dev-shm-usage", // containers often have a tiny /dev/shm
    `--user-data-dir=${userDataDir}`,
  ];
  // Chromium's sandbox refuses to run as root; anywhere else it stays on.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  return args;
}

async function main() {
  const opts = parseArgs(process.argv.slice(2));
  const version = spawnSync(opts.chromium, ["--version"], { encoding: "utf8" });
  if (version.status !== 0) throw new Error(`cannot run ${opts.chromium}: install Debian's chromium`);
  console.log(`# ${version.stdout.trim()}, node ${process.version}`);

  const size = downloadSize(opts.page);
  console.log(`# page: ${size.files.join(", ")}`);
  console.log(`# download: ${(size.raw / 1e6).toFixed(2)} MB, ${(size.gz / 1e6).toFixed(2)} MB gzipped`);

  const server = await serve(opts.page);
  // Game time steps by a fixed 1/60 s a frame, so that a slow machine (software WebGL on
  // two cores draws a few frames a second) plays the same game as a fast one, only slower.
  const url = `http://127.0.0.1:${server.address().port}/?frame-time=0.0166667`;
  const userDataDir = mkdtempSync(join(tmpdir(), "skyswing-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: opts.chromium,
    headless: true,
    args: chromiumArgs(userDataDir),
    defaultViewport: PHONE,
    protocolTimeout: 120_000,
  });
  const errors = [];
  try {
    const page = await browser.newPage();
    page.on("pageerror", (e) => errors.push(String(e)));
    page.on("console", (m) => {
      if (m.type() === "error") errors.push(m.text());
    });
    await page.goto(url, { waitUntil: "load", timeout: WAIT_MS });

    // The first frame.
    const first = await waitForFrames(page, 1);
    console.log(`# summary: ${JSON.stringify(first)}`);
    console.log(`# first frame at ${first.firstFrameMs.toFixed(0)} ms after navigation start ` +
      `(engine and first scene ${first.buildMs.toFixed(0)} ms, sound effects ${first.soundEffectsMs.toFixed(0)} ms, ` +
      `first frame's own work ${first.firstFrameCostMs.toFixed(0)} ms)`);
    check("runs the sandbox street", first.platform === "web" && first.scene === 9 && first.objectsAlive >= 100,
      `scene ${first.scene}, ${first.objectsAlive} objects`);
    check("draws with WebGL 2", /WebGL 2/.test(first.gl), first.gl);
    const dpr = PHONE.deviceScaleFactor;
    const W = PHONE.width * dpr;
    const H = PHONE.height * dpr;
    check("canvas fills the window, in device pixels",
      first.pixelRatio === dpr && first.canvasWidth === W && first.canvasHeight === H,
      `${first.canvasWidth}x${first.canvasHeight} at ratio ${first.pixelRatio}`);
    check("the renderer draws the scene", first.drawCalls > 0, `${first.drawCalls} draw calls`);
    check("packed assets are in the file system", first.assetFiles >= 2, `${first.assetFiles} files`);
    check("the data directory is mounted from IndexedDB", first.storageError === "" && first.dataFilesAtStart === 0,
      first.storageError || `${first.dataFilesAtStart} files at start`);
    // Chromium's headless mode may let sound start before any gesture; a phone's browser
    // waits for the first touch (SDL's autoResumeAudioContext starts it then).
    console.log(`# sound before the first touch: ${first.audio}`);

    // Frames go on, game time with them; the music is made after the first frame.
    const later = await settle(page, (s) => s.musicReady);
    check("frames keep coming", later.gameTime > first.gameTime, `${later.frames} frames, ${later.gameTime.toFixed(3)} s`);
    check("the music is made after the first frame", later.musicReady && later.musicReadyAtFrame >= 2,
      `${later.musicMs.toFixed(0)} ms, ready after frame ${later.musicReadyAtFrame}`);

    // Touch positions, in CSS pixels, of the interface's controls: anchor (ax, ay) of the
    // screen (y up) plus an offset in reference pixels.
    const scale = Math.min(W / REF.width, H / REF.height);
    const at = (ax, ay, ox, oy) => ({ x: (ax * W + ox * scale) / dpr, y: (H - (ay * H + oy * scale)) / dpr });
    const START = at(0.5, 0.5, 0, -60);
    const POWER = at(1, 0, -230, 230);
    const SOUND = at(1, 1, -100, -100);

    // The start panel's button, then the power button held and let go, three times; a
    // second finger taps the sound toggle while the first holds the button.
    await page.touchscreen.tap(START.x, START.y);
    const started = await settle(page, (s) => s.pointerDowns >= 1);
    check("a tap is one press", started.pointerDowns === 1, `${started.pointerDowns} presses`);
    check("sound runs after the first touch", started.audio === "running", started.audio);
    // Each throw is made as soon as the spider has let go of the last strand, as a player
    // does, and the screenshot is taken while it hangs from the third.
    let presses = 1;
    let afterSwing = started;
    let png = null;
    for (let i = 0; i < 3; ++i) {
      const finger = await page.touchscreen.touchStart(POWER.x, POWER.y);
      await waitForFrames(page, afterSwing.frames + 12);
      ++presses;
      if (i === 0) {
        await page.touchscreen.tap(SOUND.x, SOUND.y);
        ++presses;
        await settle(page, (s) => s.fxOn === false);
      }
      await finger.end();
      afterSwing = await settle(page, (s) => s.strandsFixed > i && s.swings > i);
      if (i === 2) {
        png = await page.screenshot({ type: "png" });
      } else {
        afterSwing = await settle(page, (s) => s.releases > i);
      }
    }
    console.log(`# after the swings: ${JSON.stringify(afterSwing)}`);
    check("every touch is one press, two fingers at once included", afterSwing.pointerDowns === presses,
      `${afterSwing.pointerDowns} presses of ${presses}`);
    check("the spider threw strands and they fixed", afterSwing.strandsShot >= 1 && afterSwing.strandsFixed >= 1,
      `${afterSwing.strandsShot} shot, ${afterSwing.strandsFixed} fixed`);
    check("the spider swung down the street", afterSwing.swings >= 1 && afterSwing.distanceZ > 5,
      `${afterSwing.swings} swings, ${afterSwing.distanceZ.toFixed(1)} units`);
    check("the second finger switched the sound off", afterSwing.fxOn === false, `fxOn ${afterSwing.fxOn}`);

    // The screenshot: the street mid-swing, with bars at the sides of its 16:9 picture.
    if (opts.screenshot) {
      mkdirSync(dirname(opts.screenshot), { recursive: true });
      writeFileSync(opts.screenshot, png);
      console.log(`# screenshot: ${opts.screenshot}`);
    }
    const picW = Math.round((H * 16) / 9);
    const left = Math.round((W - picW) / 2);
    const shot = await pixelsOf(browser, png, left, picW);
    check("screenshot is phone-sized", shot.width === W && shot.height === H, `${shot.width}x${shot.height}`);
    check("the top rows show the sky", shot.sky > 0.3, `${(shot.sky * 100).toFixed(0)}% of the top rows`);
    check("the road ahead is where the camera puts it", shot.road > 0.5, `${(shot.road * 100).toFixed(0)}% of its patch`);
    check("the picture has enough distinct colours", shot.colours > 1000, `${shot.colours} colours`);
    check("the bars beside the picture are black", shot.bars > 0.99, `${(shot.bars * 100).toFixed(1)}% black`);

    // The mouse is a pointer too: a click is one press.
    await page.mouse.click(PHONE.width / 2, PHONE.height / 3);
    const clicked = await settle(page, (s) => s.pointerDowns > presses);
    check("a click is one press", clicked.pointerDowns === presses + 1, `${clicked.pointerDowns} presses in all`);

    // The back key: Escape, and the browser's back button, which leaves the page where it is.
    await page.keyboard.press("Escape");
    await settle(page, (s) => s.backPresses >= 1);
    const pageUrl = page.url();
    await page.goBack({ timeout: 2000 }).catch(() => null);
    const afterBack = await settle(page, (s) => s.backPresses >= 2);
    check("Escape and the browser's back are the back key, and the page stays",
      afterBack.backPresses === 2 && page.url() === pageUrl, `${afterBack.backPresses} back presses, ${page.url()}`);

    // Hidden, the game stands still (time scale 0) and its sound is suspended; shown again,
    // it goes on as it was.
    const setHidden = (hidden) =>
      page.evaluate((h) => {
        Object.defineProperty(document, "hidden", { value: h, configurable: true });
        Object.defineProperty(document, "visibilityState", { value: h ? "hidden" : "visible", configurable: true });
        document.dispatchEvent(new Event("visibilitychange"));
      }, hidden);
    await setHidden(true);
    const hidden = await settle(page, (s) => s.hidden);
    const stillHidden = await waitForFrames(page, hidden.frames + 20);
    check("a hidden page pauses the game",
      hidden.timeScale === 0 && stillHidden.gameTime === hidden.gameTime && stillHidden.audio === "suspended",
      `scale ${hidden.timeScale}, game time ${hidden.gameTime.toFixed(3)} -> ${stillHidden.gameTime.toFixed(3)}, sound ${stillHidden.audio}`);
    await setHidden(false);
    const shown = await settle(page, (s) => !s.hidden);
    const goingOn = await waitForFrames(page, shown.frames + 10);
    check("shown again, it goes on at its scale", shown.timeScale === 1 && goingOn.gameTime > stillHidden.gameTime,
      `scale ${shown.timeScale}, game time ${goingOn.gameTime.toFixed(3)}`);
    console.log(`# wake lock: ${goingOn.wakeLock}`);

    // The data directory: a bad name is refused; the HUD's save (written back after the
    // toggle) and a file written directly survive a reload.
    const refused = await page.evaluate(() => Module.skyWriteDataFile("../escape", "x").then(() => "", (e) => e.message));
    check("a file name with a path is refused", /plain file name/.test(refused), refused);
    const saved = await settle(page, (s) => s.storageWritten >= s.storageRequested);
    check("the HUD's save was written back to IndexedDB", saved.storageRequested >= 1 && saved.storageWritten >= saved.storageRequested,
      `${saved.storageWritten} of ${saved.storageRequested} write-backs`);
    const probe = `probe ${Date.now()} ${Math.random()}`;
    await page.evaluate((text) => Module.skyWriteDataFile("probe.txt", text), probe);
    await page.reload({ waitUntil: "load", timeout: WAIT_MS });
    const again = await waitForFrames(page, 1);
    console.log(`# after reload: first frame at ${again.firstFrameMs.toFixed(0)} ms`);
    const back = await page.evaluate(() => [Module.skyReadDataFile("probe.txt"), Module.skyReadDataFile("probe.txt.tmp")]);
    check("a file written before a reload is read back after it", back[0] === probe, JSON.stringify(back[0]));
    check("the save file is read back: the sound stays off", again.fxOn === false && again.dataFilesAtStart >= 2,
      `fxOn ${again.fxOn}, ${again.dataFilesAtStart} files at start`);
    check("no temporary file is left behind", back[1] === null);

    check("no errors on the page", errors.length === 0, errors.join(" | "));
  } finally {
    await browser.close();
    server.close();
    rmSync(userDataDir, { recursive: true, force: true });
  }
}

try {
  await main();
} catch (e) {
  check("the browser test ran to its end", false, e.stack || String(e));
}
const failed = results.filter((r) => !r).length;
console.log(`${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
