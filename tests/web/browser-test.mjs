// The web build in a real browser: Debian's chromium, headless, as a phone held in landscape
// (844x390 CSS pixels, three device pixels each, touch). Serves the page from 127.0.0.1 and
// plays the sandbox street by touch: waits for the first frame, taps the start panel's button,
// holds and lets go of the power button (with a second finger on the sound toggle meanwhile),
// and reads the run's summary to see that the spider threw a strand and swung. Checks a
// screenshot of the street with the interface inside its 16:9 picture, turns the phone
// upright (the game stands still under a prompt to turn it, which catches every touch) and
// back, then the back key, the pause while the page is hidden, and reloads the page to check
// that the save written through the HUD and a file written directly were kept in IndexedDB.
// The page is served by the page's own server (scripts/lib/web-server.py): the test checks its
// packed files and cache headers, the app manifest and its icons, and the service worker's
// cache, then stops the server, reloads and plays offline. It prints the first frame's time
// and the longest main-thread task before it and until the music is made (a
// PerformanceObserver of long tasks), for the record: tests/web/trace-startup.mjs says what
// each long task was.
// Any error or warning on the page's console (WebGL's included) fails the test.
//
// Usage: node browser-test.mjs --page DIR [--server web-server.py] [--screenshot FILE.png]
//                              [--upright FILE.png] [--chromium PATH]
import { spawn, spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const PHONE = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
const UPRIGHT = { ...PHONE, width: PHONE.height, height: PHONE.width, isLandscape: false };
// The turn-your-phone prompt's backdrop (TurnPhonePrompt's kBackdrop) in 8 bits, and its
// reference screen (an upright phone).
const PROMPT_BACK = [13, 18, 33];
const PROMPT_REF = { width: 1080, height: 1920 };
// The sandbox's sky colour (StreetLook::kSky, 0.52 0.74 0.95) in 8 bits.
const SKY = [133, 189, 242];
// The interface's reference screen: positions scale by min(w / 1920, h / 1080).
const REF = { width: 1920, height: 1080 };
const KNOWN_NOTICES = [/^The ScriptProcessorNode is deprecated\./];
const WAIT_MS = 60_000; // generous: swiftshader on two busy cores is slow, and nothing here is timed
// Game time per frame: a phone drawing 30 frames a second. Software WebGL spends a fifth of a
// second of CPU on each frame of a phone's screen, so the play goes by in half the frames of
// a 60 Hz one; the physics steps at its own fixed rate either way.
const FRAME_TIME = 1 / 30;
// The power button is held this long, in game time, before it is let go.
const HOLD_FRAMES = Math.ceil(0.2 / FRAME_TIME);
// A game that should stand still is watched this long, in game time, and one that should go
// on again, this long.
const STILL_FRAMES = Math.ceil(1 / 3 / FRAME_TIME);
const GOING_FRAMES = Math.ceil(1 / 6 / FRAME_TIME);

function parseArgs(argv) {
  const out = {
    page: null,
    server: resolve(dirname(fileURLToPath(import.meta.url)), "../../scripts/lib/web-server.py"),
    screenshot: null,
    upright: null,
    chromium: process.env.CHROMIUM || "/usr/bin/chromium",
  };
  for (let i = 0; i < argv.length; ++i) {
    const key = argv[i].replace(/^--/, "");
    if (!(key in out) || i + 1 >= argv.length) throw new Error(`unknown or incomplete option ${argv[i]}`);
    out[key] = argv[++i];
  }
  if (!out.page) throw new Error("--page DIR is required");
  out.page = resolve(out.page);
  return out;
}

// --- the page's own server, on the loopback address -----------------------------------------
// Resolves to { port, stop() } once it listens on a free port.
function serve(server, root) {
  const child = spawn("python3", [server, "--bind", "127.0.0.1", "--port", "0", root], {
    stdio: ["ignore", "pipe", "inherit"],
    env: { ...process.env, SKY_WEB_QUIET: "1" },
  });
  // Gone once it has exited, whether or not its exit event was seen (a wait on the event
  // alone once hung the test here with the server long gone): the state is polled too.
  const exited = () => child.exitCode !== null || child.signalCode !== null;
  const stopped = new Promise((done) => {
    child.once("exit", done);
    const poll = setInterval(() => exited() && (clearInterval(poll), done()), 100);
    poll.unref();
  });
  // A server that has not gone 5 s after the polite signal is killed outright.
  const stop = () => {
    if (exited()) return stopped;
    child.kill();
    const force = setTimeout(() => exited() || child.kill("SIGKILL"), 5000);
    return stopped.then(() => clearTimeout(force));
  };
  return new Promise((ok, fail) => {
    let text = "";
    stopped.then(() => fail(new Error(`the page's server stopped (exit ${child.exitCode}) before it listened`)));
    const listening = (d) => {
      text += d;
      const m = text.match(/serving http:\/\/[^:]+:(\d+)\//);
      if (!m) return;
      child.stdout.off("data", listening);
      child.stdout.resume(); // anything it prints later is read and dropped
      ok({ port: Number(m[1]), stop });
    };
    child.stdout.on("data", listening);
  });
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
// desktop's render check does, inside the picture's rectangle {left, top, width, height}:
// the share of its top rows that show the sky, of the patch where the play camera shows the
// road ahead that is grey road, its distinct colours (every other pixel), and the share of
// black in the bars beside it; then, for each of `areas` ({kind, x, y, r0, r1} rings or {kind, x0, y0, x1, y1} boxes,
// in screenshot pixels), the share of its pixels of that kind ("red", "white", "backdrop").
async function pixelsOf(browser, png, pic, areas = []) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(
      async (b64, pic, areas, sky, backdrop) => {
        const blob = await (await fetch(`data:image/png;base64,${b64}`)).blob();
        const image = await createImageBitmap(blob);
        const canvas = new OffscreenCanvas(image.width, image.height);
        const g = canvas.getContext("2d");
        g.drawImage(image, 0, 0);
        const w = image.width, h = image.height;
        const d = g.getImageData(0, 0, w, h).data;
        const px = (x, y) => [d[(y * w + x) * 4], d[(y * w + x) * 4 + 1], d[(y * w + x) * 4 + 2]];
        const { left, top, width: picW, height: picH } = pic;
        let skyN = 0, skyT = 0;
        for (let y = top; y < top + 8; ++y)
          for (let x = left; x < left + picW; ++x, ++skyT) {
            const c = px(x, y);
            skyN += c.every((v, k) => Math.abs(v - sky[k]) <= 6);
          }
        // The road's middle 100 units ahead of a spider flying at the ledge's height lands
        // there in the picture (the desktop check works it out from the camera's framing);
        // fog tints it a little blue.
        const rx = left + Math.round(picW * 0.248), ry = top + Math.round(picH * 0.9625);
        const dx = Math.round((picW * 20) / 1280), dy = Math.round((picH * 40) / 720);
        let roadN = 0, roadT = 0;
        for (let y = Math.max(top, ry - dy); y < Math.min(top + picH, ry + dy); ++y)
          for (let x = rx - dx; x < rx + dx; ++x, ++roadT) {
            const c = px(x, y);
            const hi = Math.max(...c), lo = Math.min(...c);
            roadN += hi - lo <= 32 && hi >= 30 && hi <= 140;
          }
        const colours = new Set();
        for (let y = top; y < top + picH; y += 2)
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
        const kinds = {
          red: (c) => c[0] > 190 && c[1] < 110 && c[2] < 110,
          white: (c) => c.every((v) => v > 225),
          backdrop: (c) => c.every((v, k) => Math.abs(v - backdrop[k]) <= 6),
        };
        const shares = areas.map((a) => {
          let n = 0, t = 0;
          const x0 = Math.max(0, Math.floor(a.r1 !== undefined ? a.x - a.r1 : a.x0));
          const x1 = Math.min(w - 1, Math.ceil(a.r1 !== undefined ? a.x + a.r1 : a.x1));
          const y0 = Math.max(0, Math.floor(a.r1 !== undefined ? a.y - a.r1 : a.y0));
          const y1 = Math.min(h - 1, Math.ceil(a.r1 !== undefined ? a.y + a.r1 : a.y1));
          for (let y = y0; y <= y1; ++y)
            for (let x = x0; x <= x1; ++x) {
              if (a.r1 !== undefined) {
                const r = Math.hypot(x - a.x, y - a.y);
                if (r < a.r0 || r > a.r1) continue;
              }
              ++t;
              n += kinds[a.kind](px(x, y));
            }
          return t ? n / t : 0;
        });
        return { width: w, height: h, sky: skyN / skyT, road: roadN / roadT, colours: colours.size, bars: barT ? barN / barT : 1, shares };
      },
      Buffer.from(png).toString("base64"),
      pic,
      areas,
      SKY,
      PROMPT_BACK,
    );
  } finally {
    await page.close();
  }
}

// The page's files as they are, gzipped and brotli-packed (the build's own .gz and .br
// copies where there are, else the file as it is).
function downloadSize(dir) {
  let raw = 0;
  let gz = 0;
  let br = 0;
  const files = [];
  for (const name of readdirSync(dir)) {
    const file = join(dir, name);
    if (!statSync(file).isFile() || /\.(gz|br)$/.test(name)) continue;
    const bytes = statSync(file).size;
    const packed = (suffix) => (existsSync(file + suffix) ? statSync(file + suffix).size : bytes);
    raw += bytes;
    gz += packed(".gz");
    br += packed(".br");
    files.push(`${name} ${bytes} -> ${packed(".gz")} gz, ${packed(".br")} br`);
  }
  return { raw, gz, br, files };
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
  console.log(`# download: ${(size.raw / 1e6).toFixed(2)} MB, ${(size.gz / 1e6).toFixed(2)} MB gzipped, ` +
    `${(size.br / 1e6).toFixed(2)} MB with brotli`);

  const server = await serve(opts.server, opts.page);
  // Game time steps by a fixed FRAME_TIME a frame, so that a slow machine (software WebGL on
  // two cores draws a few frames a second) plays the same game as a fast one, only slower.
  const origin = `http://127.0.0.1:${server.port}`;
  const url = `${origin}/?frame-time=${FRAME_TIME.toFixed(7)}`;
  const userDataDir = mkdtempSync(join(tmpdir(), "skyswing-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: opts.chromium,
    headless: true,
    args: chromiumArgs(userDataDir),
    defaultViewport: PHONE,
    protocolTimeout: 120_000,
  });
  const errors = [];
  const notices = new Set();
  try {
    const page = await browser.newPage();
    page.on("pageerror", (e) => errors.push(String(e)));
    // Errors and warnings alike: WebGL reports a misused call as a warning, the game's own
    // warnings come through the page's printErr, and neither belongs in a good run.
    // One notice is the browser's and not ours to fix: SDL's Web Audio output still uses
    // ScriptProcessorNode, which chromium calls deprecated.
    page.on("console", (m) => {
      if (!["error", "warn", "warning"].includes(m.type())) return;
      if (KNOWN_NOTICES.some((re) => re.test(m.text()))) notices.add(m.text());
      else errors.push(`${m.type()}: ${m.text()}`);
    });
    // The main thread's long tasks (over 50 ms), watched from the page's first script on.
    await page.evaluateOnNewDocument(() => {
      window.skyLongTasks = [];
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) window.skyLongTasks.push({ start: e.startTime, ms: e.duration });
      }).observe({ type: "longtask", buffered: true });
    });
    // What the server sent on the first load, file by file.
    const sent = new Map();
    page.on("response", (r) => {
      const path = new URL(r.url()).pathname;
      if (r.url().startsWith(origin) && !sent.has(path)) sent.set(path, { status: r.status(), headers: r.headers() });
    });
    await page.goto(url, { waitUntil: "load", timeout: WAIT_MS });

    // The first frame, and the longest task on the way to it.
    const first = await waitForFrames(page, 1);
    console.log(`# summary: ${JSON.stringify(first)}`);
    console.log(`# first frame at ${first.firstFrameMs.toFixed(0)} ms after navigation start ` +
      `(engine and first scene ${first.buildMs.toFixed(0)} ms, sound effects ${first.soundEffectsMs.toFixed(0)} ms, ` +
      `first frame's own work ${first.firstFrameCostMs.toFixed(0)} ms)`);
    const longTasks = await page.evaluate((t) => window.skyLongTasks.filter((e) => e.start <= t), first.firstFrameMs);
    const longest = longTasks.reduce((a, e) => Math.max(a, e.ms), 0);
    console.log(`# longest start-up task ${longest.toFixed(0)} ms; ${longTasks.length} tasks over 50 ms before the ` +
      `first frame: ${longTasks.map((e) => e.ms.toFixed(0)).join(", ") || "none"}`);
    {
      // The loading bar filled while the files came, and went with the first frame.
      const bar = await page.evaluate(() => ({ gone: !document.getElementById("loading"), status: document.getElementById("status").textContent }));
      check("the loading bar goes with the first frame", bar.gone, `status "${bar.status}"`);
    }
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

    // The picture: the largest 16:9 rectangle in the middle of the canvas, where the camera
    // draws and the interface is laid out. Touch positions, in CSS pixels, of the controls:
    // anchor (ax, ay) of the picture (y up) plus an offset in reference pixels.
    const picW = Math.min(W, Math.round((H * 16) / 9));
    const picH = Math.min(H, Math.round((W * 9) / 16));
    const pic = { left: Math.round((W - picW) / 2), top: Math.round((H - picH) / 2), width: picW, height: picH };
    const scale = Math.min(picW / REF.width, picH / REF.height);
    const px = (ax, ay, ox, oy) => ({ x: pic.left + ax * picW + ox * scale, y: pic.top + picH - (ay * picH + oy * scale) });
    const at = (ax, ay, ox, oy) => {
      const p = px(ax, ay, ox, oy);
      return { x: p.x / dpr, y: p.y / dpr };
    };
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
      await waitForFrames(page, afterSwing.frames + HOLD_FRAMES);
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

    // The start panel's button was tapped at the first frame, as an eager player does: the
    // music is made while the spider swings, not while the test waits at START.
    const later = await settle(page, (s) => s.musicReady);
    {
      // The whole start-up, the music's making after the first frame included: every long
      // task from navigation until the music was ready, the first taps and throws with it
      // (taken before the checks below, whose own work in the page, decoding the icons and
      // the like, would count too).
      const tasks = await page.evaluate(() => {
        const music = performance.getEntriesByName("sky:music").at(-1);
        const done = music ? music.startTime + music.duration : Infinity;
        return window.skyLongTasks.filter((e) => e.start <= done);
      });
      const longestAll = tasks.reduce((a, e) => Math.max(a, e.ms), 0);
      console.log(`# longest task of the whole start-up (until the music is made, after frame ${later.musicReadyAtFrame}): ` +
        `${longestAll.toFixed(0)} ms; ${tasks.length} tasks over 50 ms (duration at start): ` +
        `${tasks.map((e) => `${e.ms.toFixed(0)} at ${e.start.toFixed(0)}`).join(", ") || "none"}`);
    }
    // Frames went on, game time with them; the music was made after the first frame.
    check("frames keep coming", later.gameTime > first.gameTime, `${later.frames} frames, ${later.gameTime.toFixed(3)} s`);
    check("the music is made after the first frame", later.musicReady && later.musicReadyAtFrame >= 2,
      `${later.musicMs.toFixed(0)} ms, ready after frame ${later.musicReadyAtFrame}`);

    // How the files came: packed, the hash-named ones kept a year, the page revalidated.
    const hashed = [...sent].filter(([p]) => /\.[0-9a-f]{12}\.(js|wasm|data)$/.test(p));
    const bytesSent = [...sent.values()].reduce((a, r) => a + Number(r.headers["content-length"] || 0), 0);
    console.log(`# sent on the first load: ${(bytesSent / 1e6).toFixed(2)} MB in ${sent.size} files`);
    check("the program's files come packed and are kept a year",
      hashed.length === 3 && hashed.every(([, r]) => r.status === 200 && ["br", "gzip"].includes(r.headers["content-encoding"]) &&
        /max-age=31536000/.test(r.headers["cache-control"]) && /immutable/.test(r.headers["cache-control"])),
      hashed.map(([p, r]) => `${p}: ${r.headers["content-encoding"]}, ${r.headers["cache-control"]}`).join("; "));
    check("the page itself is revalidated on every load",
      sent.get("/")?.headers["cache-control"] === "no-cache" && !!sent.get("/")?.headers.etag,
      `${sent.get("/")?.headers["cache-control"]}, etag ${sent.get("/")?.headers.etag}`);
    {
      const refused = await Promise.all(["/../../etc/passwd", "/%2e%2e/%2e%2e/etc/passwd", "/index.html.gz", "/nothing"].map(
        (path) => fetch(origin + path).then((r) => `${path} ${r.status}`)));
      check("the server sends nothing outside the page, nor its packed copies by name",
        refused.every((line) => / 404$/.test(line)), refused.join(", "));
    }

    // Installable: the viewport lets the player zoom, and the manifest asks for a full
    // screen in landscape, with the build's icons at both sizes a launcher wants.
    const viewport = await page.$eval('meta[name="viewport"]', (m) => m.content);
    check("the viewport allows zoom", !/maximum-scale|user-scalable/.test(viewport) && /width=device-width/.test(viewport), viewport);
    const manifest = await page.evaluate(async () => {
      const href = document.querySelector('link[rel="manifest"]').href;
      const json = await (await fetch(href)).json();
      const icons = await Promise.all(json.icons.map(async (icon) => {
        const blob = await (await fetch(new URL(icon.src, href))).blob();
        const image = await createImageBitmap(blob);
        const canvas = new OffscreenCanvas(image.width, image.height);
        const g = canvas.getContext("2d");
        g.drawImage(image, 0, 0);
        const d = g.getImageData(0, 0, image.width, image.height).data;
        const at = (x, y) => Array.from(d.slice((y * image.width + x) * 4, (y * image.width + x) * 4 + 4));
        return { ...icon, type: blob.type, width: image.width, height: image.height,
          corner: at(2, 2), middle: at(image.width >> 1, Math.round(image.height * 0.56)) };
      }));
      return { ...json, icons };
    });
    check("the manifest asks for a full screen in landscape, with theme colours",
      manifest.display === "fullscreen" && manifest.orientation === "landscape" && /^#[0-9a-f]{6}$/.test(manifest.theme_color) &&
        /^#[0-9a-f]{6}$/.test(manifest.background_color) && manifest.start_url && manifest.name === "Sky Swing",
      `${manifest.display}, ${manifest.orientation}, theme ${manifest.theme_color}, background ${manifest.background_color}`);
    check("its icons are the button over the sky, at 192 and 512 pixels",
      [192, 512].every((n) => manifest.icons.some((i) => i.sizes === `${n}x${n}` && i.width === n && i.height === n &&
        i.type === "image/png" && /maskable/.test(i.purpose) && i.corner[3] === 255 && i.corner[2] > i.corner[0] + 60 &&
        i.middle[0] > 190 && i.middle[1] < 110)),
      manifest.icons.map((i) => `${i.width}x${i.height} corner ${i.corner} middle ${i.middle}`).join("; "));
    // The worker takes over the page and keeps every file in its build's cache.
    const worker = await page.evaluate(async () => {
      const reg = await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((ok) => navigator.serviceWorker.addEventListener("controllerchange", ok, { once: true }));
      }
      const keys = await caches.keys();
      const cache = await caches.open(keys[0]);
      const urls = (await cache.keys()).map((r) => new URL(r.url).pathname);
      return { state: reg.active?.state, controlled: !!navigator.serviceWorker.controller, keys, urls };
    });
    // The worker's own script is the browser's to keep.
    const pageFiles = readdirSync(opts.page).filter((n) => !/\.(gz|br|html)$/.test(n) && n !== "sw.js").map((n) => `/${n}`).concat("/");
    check("the service worker controls the page and caches all of it under the build's name",
      worker.state === "activated" && worker.controlled && worker.keys.length === 1 && /^skyswing-[0-9a-f]{16}$/.test(worker.keys[0]) &&
        pageFiles.every((f) => worker.urls.includes(f)),
      `${worker.state}, controlled ${worker.controlled}, caches ${worker.keys}, ${worker.urls.length} files of ${pageFiles.length}`);


    // The screenshot: the street mid-swing, with bars at the sides of its 16:9 picture.
    if (opts.screenshot) {
      mkdirSync(dirname(opts.screenshot), { recursive: true });
      writeFileSync(opts.screenshot, png);
      console.log(`# screenshot: ${opts.screenshot}`);
    }
    const powerAt = px(1, 0, -230, 230);
    const face = (330 / 2 - 34) * scale; // the power button's red face (SandboxHudLayout)
    const shot = await pixelsOf(browser, png, pic, [{ kind: "red", x: powerAt.x, y: powerAt.y, r0: face * 0.75, r1: face * 0.95 }]);
    check("screenshot is phone-sized", shot.width === W && shot.height === H, `${shot.width}x${shot.height}`);
    check("the top rows show the sky", shot.sky > 0.3, `${(shot.sky * 100).toFixed(0)}% of the top rows`);
    check("the road ahead is where the camera puts it", shot.road > 0.5, `${(shot.road * 100).toFixed(0)}% of its patch`);
    check("the picture has enough distinct colours", shot.colours > 1000, `${shot.colours} colours`);
    check("the bars beside the picture are black", shot.bars > 0.99, `${(shot.bars * 100).toFixed(1)}% black`);
    check("the power button is drawn inside the picture, under the right thumb", shot.shares[0] > 0.8,
      `${(shot.shares[0] * 100).toFixed(0)}% red on its face at (${powerAt.x.toFixed(0)}, ${powerAt.y.toFixed(0)})`);

    // The phone turned upright: the game stands still under the prompt to turn it, which
    // catches every touch; turned back, the game goes on where it was.
    const beforeTurn = await summaryOf(page);
    await page.setViewport(UPRIGHT);
    const upright = await settle(page, (s) => s.turnPrompt && s.canvasHeight === UPRIGHT.height * dpr);
    check("turned upright, the canvas follows and the prompt comes up",
      upright.turnPrompt && upright.canvasWidth === UPRIGHT.width * dpr && upright.canvasHeight === UPRIGHT.height * dpr,
      `${upright.canvasWidth}x${upright.canvasHeight}, prompt ${upright.turnPrompt}`);
    await page.touchscreen.tap(UPRIGHT.width * 0.8, UPRIGHT.height * 0.85); // where a thumb looks for SWING
    await page.touchscreen.tap(UPRIGHT.width / 2, UPRIGHT.height / 2);
    const tapped = await settle(page, (s) => s.pointerDowns >= beforeTurn.pointerDowns + 2);
    presses += 2;
    const stillUpright = await waitForFrames(page, tapped.frames + STILL_FRAMES);
    check("upright, the game stands still and no tap reaches it",
      stillUpright.timeScale === 0 && stillUpright.gameTime === upright.gameTime && stillUpright.drawCalls === 0 &&
        stillUpright.strandsShot === beforeTurn.strandsShot && stillUpright.fxOn === beforeTurn.fxOn,
      `scale ${stillUpright.timeScale}, game time ${upright.gameTime.toFixed(3)} -> ${stillUpright.gameTime.toFixed(3)}, ` +
        `${stillUpright.strandsShot} strands shot, ${stillUpright.drawCalls} scene draw calls under the prompt`);
    const uprightPng = await page.screenshot({ type: "png" });
    if (opts.upright) {
      mkdirSync(dirname(opts.upright), { recursive: true });
      writeFileSync(opts.upright, uprightPng);
      console.log(`# upright screenshot: ${opts.upright}`);
    }
    {
      const UW = UPRIGHT.width * dpr, UH = UPRIGHT.height * dpr;
      const k = Math.min(UW / PROMPT_REF.width, UH / PROMPT_REF.height);
      const titleY = UH / 2 + 230 * k; // the title's centre (y down), 100 reference units tall
      const prompt = await pixelsOf(browser, uprightPng, { left: 0, top: 0, width: UW, height: UH }, [
        { kind: "backdrop", x0: 0, y0: 0, x1: UW - 1, y1: UH * 0.1 },
        { kind: "white", x0: UW * 0.1, y0: titleY - 60 * k, x1: UW * 0.9, y1: titleY + 60 * k },
        { kind: "white", x0: 0, y0: 0, x1: UW - 1, y1: UH * 0.1 },
      ]);
      check("the prompt covers the screen", prompt.shares[0] > 0.99, `${(prompt.shares[0] * 100).toFixed(1)}% backdrop at the top`);
      check("its title is written large across the middle", prompt.shares[1] > 0.08 && prompt.shares[2] === 0,
        `${(prompt.shares[1] * 100).toFixed(1)}% white in the title's band`);
    }
    await page.setViewport(PHONE);
    const turnedBack = await settle(page, (s) => !s.turnPrompt && s.canvasWidth === W);
    const goingOnAgain = await waitForFrames(page, turnedBack.frames + GOING_FRAMES);
    check("turned back, the prompt goes and the game goes on",
      !turnedBack.turnPrompt && turnedBack.turnPromptTimes === 1 && turnedBack.timeScale === 1 &&
        goingOnAgain.gameTime > stillUpright.gameTime && goingOnAgain.canvasHeight === H &&
        goingOnAgain.strandsShot === beforeTurn.strandsShot && goingOnAgain.drawCalls > 0,
      `prompt ${turnedBack.turnPrompt}, scale ${turnedBack.timeScale}, game time ${goingOnAgain.gameTime.toFixed(3)}, panel ${turnedBack.panel}`);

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
    const stillHidden = await waitForFrames(page, hidden.frames + STILL_FRAMES);
    check("a hidden page pauses the game",
      hidden.timeScale === 0 && stillHidden.gameTime === hidden.gameTime && stillHidden.audio === "suspended",
      `scale ${hidden.timeScale}, game time ${hidden.gameTime.toFixed(3)} -> ${stillHidden.gameTime.toFixed(3)}, sound ${stillHidden.audio}`);
    await setHidden(false);
    const shown = await settle(page, (s) => !s.hidden);
    const goingOn = await waitForFrames(page, shown.frames + GOING_FRAMES);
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

    // Offline: the server stopped, the page reloads from the worker's cache and plays.
    console.log("# stopping the page's server");
    await server.stop();
    console.log("# stopped; asking it for the page");
    const gone = await fetch(origin + "/", { signal: AbortSignal.timeout(5000) }).then(() => "answered", () => "refused");
    console.log(`# offline: the server ${gone === "refused" ? "is gone" : "still answers"}; reloading`);
    await page.reload({ waitUntil: "load", timeout: WAIT_MS });
    const offline = await waitForFrames(page, 1);
    await page.touchscreen.tap(START.x, START.y);
    const offStarted = await settle(page, (s) => s.pointerDowns >= 1);
    const offFinger = await page.touchscreen.touchStart(POWER.x, POWER.y);
    await waitForFrames(page, offStarted.frames + HOLD_FRAMES);
    await offFinger.end();
    const offSwing = await settle(page, (s) => s.strandsFixed >= 1 && s.swings >= 1);
    check("with the server stopped, the page reloads from its cache and plays",
      gone === "refused" && offline.scene === 9 && offline.assetFiles >= 2 && offSwing.strandsShot >= 1 && offSwing.swings >= 1,
      `server ${gone}, first frame at ${offline.firstFrameMs.toFixed(0)} ms, ${offSwing.strandsShot} strands shot, ` +
        `${offSwing.swings} swings`);

    for (const n of notices) console.log(`# browser notice: ${n}`);
    check("no errors or warnings on the page", errors.length === 0, errors.slice(0, 5).join(" | "));
  } finally {
    await browser.close();
    await server.stop();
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
