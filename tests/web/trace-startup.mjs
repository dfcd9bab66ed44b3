// A performance trace of the page's start in headless chromium, as the browser test loads it
// (844x390 phone, touch, software WebGL), from navigation until the music is made and a few
// frames more. Prints the main thread's tasks over 50 ms, each with what took its time:
// the game's own phases (the page's "sky:" user-timing measures) and the browser's work
// inside the task (script compiles, WebAssembly compiles, the data file's unpacking, GL
// calls, garbage collection). The whole trace is kept for chromium's DevTools
// (Performance panel, "Load profile").
//
// Usage: node trace-startup.mjs --page DIR [--server web-server.py] [--out trace.json]
//                               [--chromium PATH] [--runs N] [--profile N]
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const PHONE = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
const CATEGORIES = [
  "devtools.timeline",
  "disabled-by-default-devtools.timeline",
  "blink.user_timing",
  "v8",
  "v8.wasm",
  "disabled-by-default-v8.gc",
  "loading",
  "gpu",
];
// With --profile, the sampling profiler too: each long task's hottest functions (a build
// linked with --profiling-funcs names the WebAssembly ones).
const PROFILER = "disabled-by-default-v8.cpu_profiler";

function parseArgs(argv) {
  const here = dirname(fileURLToPath(import.meta.url));
  const out = {
    page: null,
    server: resolve(here, "../../scripts/lib/web-server.py"),
    out: null,
    chromium: process.env.CHROMIUM || "/usr/bin/chromium",
    runs: "1",
    profile: null,
  };
  for (let i = 0; i < argv.length; ++i) {
    const key = argv[i].replace(/^--/, "");
    if (!(key in out) || i + 1 >= argv.length) throw new Error(`unknown or incomplete option ${argv[i]}`);
    out[key] = argv[++i];
  }
  if (!out.page) throw new Error("--page DIR is required");
  if (!/^[1-9][0-9]?$/.test(out.runs)) throw new Error(`--runs takes 1 to 99, not ${out.runs}`);
  if (out.profile !== null && !/^[1-9][0-9]?$/.test(out.profile)) throw new Error(`--profile takes 1 to 99, not ${out.profile}`);
  return out;
}

function serve(server, root) {
  const child = spawn("python3", [server, "--bind", "127.0.0.1", "--port", "0", root], {
    stdio: ["ignore", "pipe", "inherit"],
    env: { ...process.env, SKY_WEB_QUIET: "1" },
  });
  return new Promise((ok, fail) => {
    let text = "";
    child.on("exit", (code) => fail(new Error(`the page's server stopped (exit ${code}) before it listened`)));
    child.stdout.on("data", (d) => {
      text += d;
      const m = text.match(/serving http:\/\/[^:]+:(\d+)\//);
      if (!m) return;
      child.removeAllListeners("exit");
      ok({ port: Number(m[1]), stop: () => child.exitCode === null && child.kill() });
    });
  });
}

// The renderer's main thread: the thread named CrRendererMain of the process that ran the
// page's script (the one with the "sky:" measures, or failing that the busiest).
function mainThread(events) {
  const names = new Map();
  for (const e of events) {
    if (e.ph === "M" && e.name === "thread_name" && e.args?.name === "CrRendererMain") names.set(`${e.pid}:${e.tid}`, true);
  }
  const score = new Map();
  for (const e of events) {
    const key = `${e.pid}:${e.tid}`;
    if (!names.has(key)) continue;
    const s = score.get(key) || { sky: 0, busy: 0 };
    if (String(e.name).startsWith("sky:")) s.sky += 1;
    if (e.name === "RunTask" && e.dur) s.busy += e.dur;
    score.set(key, s);
  }
  let best = null;
  for (const [key, s] of score) {
    if (!best || s.sky > best[1].sky || (s.sky === best[1].sky && s.busy > best[1].busy)) best = [key, s];
  }
  if (!best) throw new Error("no renderer main thread in the trace");
  return best[0];
}

// What a long task held: the game's measures and the browser's named pieces inside it,
// added up by name (nested pieces of the same name counted once).
const PIECES = new Set([
  "EvaluateScript", "v8.compile", "v8.compileModule", "V8.CompileCode", "v8.wasm.compiledModule",
  "wasm.CompileLazy", "v8.wasm.streamFromResponseCallback", "wasm.SyncCompile", "wasm.AsyncCompile",
  "XHRLoad", "XHRReadyStateChange", "FireAnimationFrame", "TimerFire", "FunctionCall", "EventDispatch",
  "MajorGC", "MinorGC", "V8.GCScavenger", "V8.GCFinalizeMC", "ParseHTML", "Layout", "UpdateLayoutTree", "Paint",
  "v8.wasm.finishedStreaming", "v8.wasm.cachedModule", "wasm.OnCompilationSucceeded",
]);

// The sampling profiler's samples on thread `key`: [{ ts, stack: [leaf, ..., root] }].
function samplesOf(events, key) {
  const [pid, tid] = key.split(":").map(Number);
  const profiles = new Map(); // id -> { time, nodes: Map(id -> { name, parent }) }
  const out = [];
  for (const e of events) {
    if (e.pid !== pid) continue;
    if (e.name === "Profile" && e.tid === tid) profiles.set(e.id, { time: e.args.data.startTime, nodes: new Map() });
    if (e.name !== "ProfileChunk" || !profiles.has(e.id)) continue;
    const p = profiles.get(e.id);
    const cpu = e.args.data.cpuProfile || {};
    for (const n of cpu.nodes || []) p.nodes.set(n.id, { name: n.callFrame.functionName || `(${n.callFrame.url || "anonymous"})`, parent: n.parent });
    const deltas = e.args.data.timeDeltas || [];
    (cpu.samples || []).forEach((id, i) => {
      p.time += deltas[i] || 0;
      const stack = [];
      for (let n = p.nodes.get(id); n; n = p.nodes.get(n.parent)) stack.push(n.name);
      out.push({ ts: p.time, stack });
    });
  }
  return out;
}

// The hottest functions of the samples in [from, to): self time and, apart, time inside.
function hottest(samples, from, to, count) {
  const self = new Map(), inside = new Map();
  let n = 0;
  for (const s of samples) {
    if (s.ts < from || s.ts >= to) continue;
    ++n;
    self.set(s.stack[0], (self.get(s.stack[0]) || 0) + 1);
    for (const f of new Set(s.stack)) inside.set(f, (inside.get(f) || 0) + 1);
  }
  const top = (m) => [...m].filter(([f]) => !/^\((root|program|idle)\)$/.test(f)).sort((a, b) => b[1] - a[1]).slice(0, count)
    .map(([f, k]) => `${f} ${((k / Math.max(1, n)) * 100).toFixed(0)}%`);
  return { self: top(self), inside: top(inside) };
}

function summarise(events, key, fromUs) {
  const [pid, tid] = key.split(":").map(Number);
  const own = events.filter((e) => e.pid === pid && e.tid === tid && e.ts >= fromUs);
  const tasks = own.filter((e) => e.name === "RunTask" && e.ph === "X" && e.dur >= 50_000);
  // Async user-timing measures come as b/e pairs (ids); complete ones as X.
  const measures = [];
  const open = new Map();
  for (const e of events) {
    if (!String(e.name).startsWith("sky:")) continue;
    if (e.ph === "X") measures.push({ name: e.name, ts: e.ts, dur: e.dur });
    else if (e.ph === "b") open.set(`${e.name}:${e.id2?.local ?? e.id}`, e.ts);
    else if (e.ph === "e") {
      const k = `${e.name}:${e.id2?.local ?? e.id}`;
      if (open.has(k)) measures.push({ name: e.name, ts: open.get(k), dur: e.ts - open.get(k) });
      open.delete(k);
    }
  }
  const out = [];
  for (const t of tasks) {
    const end = t.ts + t.dur;
    const inside = own.filter((e) => e !== t && e.ph === "X" && e.ts >= t.ts && e.ts + (e.dur || 0) <= end && PIECES.has(e.name));
    const byName = new Map();
    let lastEnd = new Map();
    for (const e of inside.sort((a, b) => a.ts - b.ts)) {
      const le = lastEnd.get(e.name) || 0;
      if (e.ts < le) continue; // nested in one of the same name
      lastEnd.set(e.name, e.ts + e.dur);
      byName.set(e.name, (byName.get(e.name) || 0) + e.dur);
    }
    const game = measures.filter((m) => m.ts >= t.ts && m.ts + m.dur <= end + 1);
    out.push({
      startMs: (t.ts - fromUs) / 1000,
      ms: t.dur / 1000,
      game: game.map((m) => `${m.name.slice(4)} ${(m.dur / 1000).toFixed(0)}`),
      from: t.ts,
      to: end,
      browser: [...byName].filter(([, d]) => d >= 5000).sort((a, b) => b[1] - a[1]).map(([n, d]) => `${n} ${(d / 1000).toFixed(0)}`),
    });
  }
  return { tasks: out, measures };
}

async function main() {
  const opts = parseArgs(process.argv.slice(2));
  const server = await serve(opts.server, resolve(opts.page));
  const url = `http://127.0.0.1:${server.port}/?frame-time=0.0166667`;
  try {
    for (let run = 0; run < Number(opts.runs); ++run) {
      const userDataDir = mkdtempSync(join(tmpdir(), "skyswing-trace-"));
      const args = ["--headless", "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
        "--ignore-gpu-blocklist", "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
        "--disable-component-update", "--disable-sync", "--disable-extensions", "--mute-audio", "--disable-dev-shm-usage",
        `--user-data-dir=${userDataDir}`];
      if (process.getuid?.() === 0) args.push("--no-sandbox");
      const browser = await puppeteer.launch({ executablePath: opts.chromium, headless: true, args, defaultViewport: PHONE });
      try {
        const page = await browser.newPage();
        const file = opts.out ? resolve(opts.out) : join(userDataDir, "trace.json");
        await page.tracing.start({ path: file, categories: opts.profile ? [...CATEGORIES, PROFILER] : CATEGORIES });
        await page.goto(url, { waitUntil: "load", timeout: 60_000 });
        await page.waitForFunction(() => {
          const line = window.Module && Module.skySummary && Module.skySummary();
          const s = line && JSON.parse(line);
          return s && s.startError === "" && s.musicReady && s.frames >= s.musicReadyAtFrame + 10;
        }, { timeout: 120_000, polling: 100 });
        const summary = JSON.parse(await page.evaluate(() => Module.skySummary()));
        await page.tracing.stop();
        const trace = JSON.parse(readFileSync(file, "utf8"));
        const events = trace.traceEvents || trace;
        const nav = events.find((e) => e.name === "navigationStart" && e.args?.data?.isLoadingMainFrame) ||
          events.find((e) => e.name === "navigationStart");
        const thread = mainThread(events);
        const { tasks, measures } = summarise(events, thread, nav ? nav.ts : 0);
        const samples = opts.profile ? samplesOf(events, thread) : [];
        console.log(`# run ${run + 1}: first frame at ${summary.firstFrameMs.toFixed(0)} ms, music ready after frame ` +
          `${summary.musicReadyAtFrame}`);
        for (const m of measures.sort((a, b) => a.ts - b.ts)) {
          console.log(`#   ${m.name.slice(4).padEnd(28)} at ${((m.ts - (nav ? nav.ts : 0)) / 1000).toFixed(0).padStart(6)} ms, ` +
            `${(m.dur / 1000).toFixed(1)} ms`);
        }
        for (const t of tasks) {
          console.log(`task at ${t.startMs.toFixed(0)} ms: ${t.ms.toFixed(0)} ms; game: ${t.game.join(", ") || "-"}; ` +
            `browser: ${t.browser.join(", ") || "-"}`);
          if (opts.profile) {
            const hot = hottest(samples, t.from, t.to, Number(opts.profile));
            console.log(`    self: ${hot.self.join(", ")}`);
            console.log(`    inside: ${hot.inside.join(", ")}`);
          }
        }
        const longest = tasks.reduce((a, t) => Math.max(a, t.ms), 0);
        console.log(`# longest task ${longest.toFixed(0)} ms, ${tasks.length} over 50 ms` + (opts.out ? `; trace in ${file}` : ""));
        if (!opts.out) rmSync(file, { force: true });
      } finally {
        await browser.close();
        rmSync(userDataDir, { recursive: true, force: true });
      }
    }
  } finally {
    server.stop();
  }
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
