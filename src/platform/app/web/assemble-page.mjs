// Assembles the web page from the linked program (run by the web build after each link):
//   - skyswing.js, .wasm and .data copied under names that carry the first 12 hex digits of
//     their content's SHA-256 (skyswing.0123456789ab.wasm), so a server may let browsers keep
//     them for a year: a changed file is a new name;
//   - the icons, drawn by skyswing_icons, likewise hash-named;
//   - index.html with those names filled in, the app manifest, and the service worker, whose
//     cache name is the hash of everything above, so each build that changes anything
//     caches anew and drops the old cache;
//   - beside each file, a gzip (.gz) and a brotli (.br) copy, made by node's own zlib, that a
//     server sends to browsers that take them (scripts/lib/web-server.py does).
// Files a previous build left in the page folder are removed.
//
// Usage: node assemble-page.mjs --link DIR --icons skyswing_icons.js --source DIR --out DIR
import { spawnSync } from "node:child_process";
import { createHash } from "node:crypto";
import { mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync, mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { brotliCompress, constants, gzip } from "node:zlib";

const ICON_SIZES = [192, 512];
// The page's colours: the sky of the street behind the icon, black as the game's bars.
const THEME = "#85bdf2";
const BACKGROUND = "#000000";

function options(argv) {
  const out = {};
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i].replace(/^--/, "");
    if (!["link", "icons", "source", "out"].includes(key) || i + 1 >= argv.length) {
      throw new Error(`unknown or incomplete option ${argv[i]}`);
    }
    out[key] = argv[i + 1];
  }
  for (const key of ["link", "icons", "source", "out"]) if (!out[key]) throw new Error(`--${key} is required`);
  return out;
}

const hashOf = (bytes) => createHash("sha256").update(bytes).digest("hex").slice(0, 12);

// zlib's asynchronous calls run on node's worker threads: the copies of all the files are
// made side by side, the same bytes as one after the other.
const gzipAsync = promisify(gzip);
const brotliAsync = promisify(brotliCompress);

async function main() {
  const opts = options(process.argv.slice(2));
  const files = new Map(); // name in the page -> contents
  const names = {}; // the program's own name -> the name in the page
  const add = (original, bytes) => {
    const dot = original.lastIndexOf(".");
    const name = `${original.slice(0, dot)}.${hashOf(bytes)}${original.slice(dot)}`;
    files.set(name, bytes);
    names[original] = name;
  };
  for (const name of ["skyswing.js", "skyswing.wasm", "skyswing.data"]) add(name, readFileSync(join(opts.link, name)));

  const iconDir = mkdtempSync(join(tmpdir(), "skyswing-icons-"));
  try {
    const run = spawnSync(process.execPath, [opts.icons, iconDir, ...ICON_SIZES.map(String)], { encoding: "utf8" });
    if (run.status !== 0) throw new Error(`skyswing_icons failed: ${run.stderr || run.error}`);
    for (const size of ICON_SIZES) add(`icon-${size}.png`, readFileSync(join(iconDir, `icon-${size}.png`)));
  } finally {
    rmSync(iconDir, { recursive: true, force: true });
  }

  const manifest = {
    name: "Sky Swing",
    short_name: "Sky Swing",
    description: "Swing down the street on web strands, collect coins and reach the portal.",
    id: "./",
    start_url: "./",
    scope: "./",
    display: "fullscreen",
    orientation: "landscape",
    theme_color: THEME,
    background_color: BACKGROUND,
    icons: ICON_SIZES.map((size) => ({
      src: names[`icon-${size}.png`],
      sizes: `${size}x${size}`,
      type: "image/png",
      purpose: "any maskable",
    })),
  };
  files.set("manifest.webmanifest", Buffer.from(JSON.stringify(manifest, null, 2) + "\n"));

  const page = readFileSync(join(opts.source, "index.html"), "utf8")
    .replaceAll("@SKY_FILES@", JSON.stringify(names))
    .replaceAll("@SKY_SCRIPT@", names["skyswing.js"])
    .replaceAll("@SKY_ICON@", names["icon-192.png"])
    .replaceAll("@SKY_THEME@", THEME);
  if (/@SKY_[A-Z_]+@/.test(page)) throw new Error(`index.html has an unknown placeholder: ${page.match(/@SKY_[A-Z_]+@/)[0]}`);
  files.set("index.html", Buffer.from(page));

  // Everything the worker keeps, and the build's name from all of it (the worker's own text
  // aside, which holds that name).
  const cached = ["./", ...[...files.keys()].filter((n) => n !== "index.html")].sort();
  const build = createHash("sha256");
  for (const name of [...files.keys()].sort()) build.update(name).update("\0").update(files.get(name)).update("\0");
  const worker = readFileSync(join(opts.source, "sw.js"), "utf8")
    .replace("@SKY_CACHE@", `skyswing-${build.digest("hex").slice(0, 16)}`)
    .replace("@SKY_CACHED@", JSON.stringify(cached));
  files.set("sw.js", Buffer.from(worker));

  mkdirSync(opts.out, { recursive: true });
  const keep = new Set();
  const packing = [];
  for (const [name, bytes] of files) {
    writeFileSync(join(opts.out, name), bytes);
    keep.add(name);
    // PNGs are packed already; everything else is worth sending packed.
    if (name.endsWith(".png")) continue;
    const write = (suffix) => (packed) => writeFileSync(join(opts.out, `${name}${suffix}`), packed);
    packing.push(gzipAsync(bytes, { level: 9 }).then(write(".gz")));
    packing.push(
      brotliAsync(bytes, {
        params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
      }).then(write(".br")),
    );
    keep.add(`${name}.gz`).add(`${name}.br`);
  }
  await Promise.all(packing);
  for (const name of readdirSync(opts.out)) if (!keep.has(name)) rmSync(join(opts.out, name), { recursive: true, force: true });
}

await main();
