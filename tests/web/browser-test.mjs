// The web build in a real browser: Debian's chromium, headless, as a phone held in landscape
// (844x390 CSS pixels, three device pixels each, touch). Serves the page from 127.0.0.1,
// waits for the first frame, reads the run's summary, checks a screenshot and the input, and
// reloads the page to check that the IndexedDB-backed data directory kept a file.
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
const SKY = [135, 207, 235]; // the clear colour (0.53, 0.81, 0.92) in 8 bits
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

// Pixels of a PNG, read back by the browser itself (no image library needed here).
async function pixelsOf(browser, png, points) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(
      async (b64, pts) => {
        const blob = await (await fetch(`data:image/png;base64,${b64}`)).blob();
        const image = await createImageBitmap(blob);
        const canvas = new OffscreenCanvas(image.width, image.height);
        const g = canvas.getContext("2d");
        g.drawImage(image, 0, 0);
        return {
          width: image.width,
          height: image.height,
          at: pts.map(([x, y]) => Array.from(g.getImageData(x, y, 1, 1).data.slice(0, 3))),
        };
      },
      Buffer.from(png).toString("base64"),
      points,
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
    "--autoplay-policy=no-user-gesture-required",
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
  const url = `http://127.0.0.1:${server.address().port}/`;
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
    console.log(`# first frame at ${first.firstFrameMs.toFixed(0)} ms after navigation start`);
    check("runs the main menu scene", first.platform === "web" && first.scene === 0 && first.objectsAlive >= 1,
      `scene ${first.scene}, ${first.objectsAlive} objects`);
    check("draws with WebGL 2", /WebGL 2/.test(first.gl), first.gl);
    const dpr = PHONE.deviceScaleFactor;
    const wantW = Math.round(((PHONE.height * 16) / 9) * dpr);
    const wantH = PHONE.height * dpr;
    check("canvas is the largest 16:9 box, in device pixels",
      first.pixelRatio === dpr && Math.abs(first.canvasWidth - wantW) <= 1 && first.canvasHeight === wantH,
      `${first.canvasWidth}x${first.canvasHeight} at ratio ${first.pixelRatio}`);
    check("packed assets are in the file system", first.assetFiles >= 2, `${first.assetFiles} files`);
    check("the data directory is mounted from IndexedDB", first.storageError === "" && first.dataFilesAtStart === 0,
      first.storageError || `${first.dataFilesAtStart} files at start`);

    // Frames go on, game time with them.
    const later = await waitForFrames(page, first.frames + 10);
    check("frames keep coming", later.gameTime > first.gameTime, `${later.frames} frames, ${later.gameTime.toFixed(3)} s`);

    // The screenshot: sky in the canvas, the page's black in the letterbox bars.
    const png = await page.screenshot({ type: "png" });
    if (opts.screenshot) {
      mkdirSync(dirname(opts.screenshot), { recursive: true });
      writeFileSync(opts.screenshot, png);
      console.log(`# screenshot: ${opts.screenshot}`);
    }
    const cx = Math.floor((PHONE.width * dpr) / 2);
    const cy = Math.floor((PHONE.height * dpr) / 2);
    const shot = await pixelsOf(browser, png, [[cx, cy], [cx - wantW / 2 + 30, 30], [5, cy], [PHONE.width * dpr - 5, cy]]);
    check("screenshot is phone-sized", shot.width === PHONE.width * dpr && shot.height === wantH, `${shot.width}x${shot.height}`);
    check("canvas shows the sky colour", near(shot.at[0], SKY, 8) && near(shot.at[1], SKY, 8), JSON.stringify(shot.at.slice(0, 2)));
    check("letterbox bars stay black", near(shot.at[2], [0, 0, 0], 8) && near(shot.at[3], [0, 0, 0], 8), JSON.stringify(shot.at.slice(2)));

    // Input: a touch and a mouse click are one press each (SDL's mouse copy of a touch is
    // not a second one).
    await page.touchscreen.tap(PHONE.width / 2, PHONE.height / 2);
    const afterTap = await settle(page, (s) => s.pointerDowns >= 1);
    check("a tap is one press", afterTap.pointerDowns === 1, `${afterTap.pointerDowns} presses`);
    await page.mouse.click(PHONE.width / 2, PHONE.height / 2);
    const afterClick = await settle(page, (s) => s.pointerDowns >= 2);
    check("a click is one press", afterClick.pointerDowns === 2, `${afterClick.pointerDowns} presses in all`);

    // The data directory: a bad name is refused, a good file survives a reload.
    const refused = await page.evaluate(() => Module.skyWriteDataFile("../escape", "x").then(() => "", (e) => e.message));
    check("a file name with a path is refused", /plain file name/.test(refused), refused);
    const probe = `probe ${Date.now()} ${Math.random()}`;
    await page.evaluate((text) => Module.skyWriteDataFile("probe.txt", text), probe);
    await page.reload({ waitUntil: "load", timeout: WAIT_MS });
    const again = await waitForFrames(page, 1);
    console.log(`# after reload: first frame at ${again.firstFrameMs.toFixed(0)} ms`);
    const back = await page.evaluate(() => [Module.skyReadDataFile("probe.txt"), Module.skyReadDataFile("probe.txt.tmp")]);
    check("a file written before a reload is read back after it", back[0] === probe && again.dataFilesAtStart === 1,
      `${JSON.stringify(back[0])}, ${again.dataFilesAtStart} files at start`);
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
