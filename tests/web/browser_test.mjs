// The browser build played in headless Chromium, driven over the DevTools protocol: the page is
// served from 127.0.0.1 like a player's, fingers are the browser's own touch events on a
// phone-shaped screen, and the game is read through the page's probe (fw_web_probe).
//
//   node --experimental-websocket tests/web/browser_test.mjs BUILD_WEB_FOLDER [--measure | --measure-only]
//        [--rasterizer swiftshader|llvmpipe] [--shot FILE]
//
// The test: the start screen's buttons are tapped where they are drawn, a level starts, a slash
// over a mob kills it, a preference written by a tap is still there after the page reloads, and the
// daily calendar opens on network time from the page's own server and from another origin's that
// exposes its Date header, and falls back (logged) on one that does not.
// --measure also reports the time from page load to the first battle frame and the frame times of
// the battle with a crowd of 30 mobs (FW_WEB_MEASURE_MOBS), the scene and pixel size of the native
// fw-render-measure (bash scripts/web.sh measure runs both and prints their ratio); --measure-only
// measures without the test. The page draws with ANGLE on SwiftShader in headless Chromium; with
// --rasterizer llvmpipe, Chromium opens a window on the X display (xvfb-run) and ANGLE draws through
// its OpenGL, Mesa's llvmpipe: the rasterizer the native build draws with, so the two figures part
// the port's own cost from the rasterizer's. Exits 0 when every check held, 1 otherwise (the failed
// check named), 77 when Chromium is missing.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import process from 'node:process';

const here = path.dirname(new URL(import.meta.url).pathname);
const root = path.resolve(here, '..', '..');
const args = process.argv.slice(2);
const folder = path.resolve(args.find((a, i) => !a.startsWith('--') && args[i - 1] !== '--rasterizer' && args[i - 1] !== '--shot') ??
                            path.join(root, 'build', 'web'));
const measureOnly = args.includes('--measure-only');
const measure = measureOnly || args.includes('--measure');
const rasterizerIndex = args.indexOf('--rasterizer');
const llvmpipe = rasterizerIndex >= 0 && args[rasterizerIndex + 1] === 'llvmpipe';
const drawnBy = llvmpipe ? 'Chromium under Xvfb (ANGLE on OpenGL, llvmpipe)' : 'headless Chromium (SwiftShader)';
const shotIndex = args.indexOf('--shot');
const shotFile = shotIndex >= 0 ? args[shotIndex + 1] : null;
const phone = { width: 405, height: 720, deviceScaleFactor: 2 };
// fw-render-measure's window: 540x960 points at one pixel each under Xvfb.
const measureScreen = { width: 540, height: 960, deviceScaleFactor: 1 };

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const children = [];
let failed = false;

function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}${detail ? ` (${detail})` : ''}`);
  if (!ok) failed = true;
  return ok;
}

function finish(code) {
  for (const c of children) c.kill('SIGTERM');
  process.exit(code);
}

function findChromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {}
  }
  return null;
}

// Starts a child and resolves with the first match of `pattern` in its output.
function startAndWaitFor(command, argv, pattern, stream) {
  return new Promise((resolve, reject) => {
    const child = spawn(command, argv, { stdio: ['ignore', 'pipe', 'pipe'] });
    children.push(child);
    let seen = '';
    const timer = setTimeout(() => reject(new Error(`${command} did not start: ${seen.slice(-500)}`)), 30000);
    child[stream].on('data', (chunk) => {
      seen += chunk.toString();
      const m = seen.match(pattern);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    });
    child.on('exit', (code) => reject(new Error(`${command} exited with ${code}: ${seen.slice(-500)}`)));
  });
}

class Cdp {
  constructor(url) {
    this.ws = new WebSocket(url);
    this.next = 1;
    this.pending = new Map();
    this.listeners = [];
    this.ws.onmessage = (e) => {
      const msg = JSON.parse(e.data);
      if (msg.id && this.pending.has(msg.id)) {
        const { resolve, reject } = this.pending.get(msg.id);
        this.pending.delete(msg.id);
        if (msg.error) reject(new Error(JSON.stringify(msg.error)));
        else resolve(msg.result);
      } else if (msg.method) {
        for (const l of this.listeners) l(msg);
      }
    };
  }
  open() {
    return new Promise((resolve, reject) => {
      this.ws.onopen = resolve;
      this.ws.onerror = reject;
    });
  }
  send(method, params = {}, sessionId = this.session) {
    const id = this.next++;
    this.ws.send(JSON.stringify({ id, method, params, ...(sessionId ? { sessionId } : {}) }));
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }
  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(r.exceptionDetails.exception?.description ?? r.exceptionDetails.text);
    return r.result.value;
  }
}

const main = async () => {
  const chromium = findChromium();
  if (!chromium) {
    console.log('skipped: no Chromium (install it with: bash scripts/test.sh --web)');
    finish(77);
  }
  if (!fs.existsSync(path.join(folder, 'index.html'))) {
    console.log(`FAILED: no page in ${folder} (build it with: bash scripts/web.sh)`);
    finish(1);
  }
  const site = await startAndWaitFor('python3', [path.join(root, 'scripts', 'web_serve.py'), folder, '0'],
                                     /(http:\/\/127\.0\.0\.1:\d+\/)/, 'stdout');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'fourwalls-chromium-'));
  const flags = [
    '--remote-debugging-port=0', `--user-data-dir=${profile}`,
    // WebGL2 without a GPU: ANGLE on SwiftShader, or on the display's OpenGL (a window is needed
    // for it: headless Chromium offers no OpenGL ES 3 context there).
    ...(llvmpipe ? ['--use-angle=gl'] : ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader']),
    '--ignore-gpu-blocklist',
    '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-extensions', '--mute-audio',
    '--autoplay-policy=user-gesture-required', `--window-size=${phone.width},${phone.height}`,
  ];
  // The native measuring tool draws uncapped; so does the page while measuring (no vsync, no 60 Hz
  // limit on the frame callback).
  if (measure) flags.push('--disable-gpu-vsync', '--disable-frame-rate-limit');
  // Chromium's sandbox refuses to run as root; only then is it switched off.
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  flags.push('about:blank');
  const browserUrl = await startAndWaitFor(chromium, flags, /DevTools listening on (ws:\/\/\S+)/, 'stderr');
  const cdp = new Cdp(browserUrl);
  await cdp.open();
  const { targetId } = await cdp.send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await cdp.send('Target.attachToTarget', { targetId, flatten: true });
  cdp.session = sessionId;
  const logs = [];
  cdp.listeners.push((m) => {
    if (m.method === 'Runtime.consoleAPICalled') logs.push(m.params.args.map((a) => a.value ?? a.description).join(' '));
    if (m.method === 'Runtime.exceptionThrown') logs.push('exception: ' + (m.params.exceptionDetails.exception?.description ?? m.params.exceptionDetails.text).slice(0, 600));
  });
  await cdp.send('Runtime.enable');
  await cdp.send('Page.enable');
  await cdp.send('Emulation.setDeviceMetricsOverride', { ...phone, mobile: true });
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });

  const probe = async (pref = '') => {
    const text = await cdp.evaluate(`(typeof Module !== 'undefined' && Module.calledRun && Module._fw_web_probe)
        ? Module.ccall('fw_web_probe', 'string', ['string'], [${JSON.stringify(pref)}]) : '{"started":false}'`);
    return JSON.parse(text);
  };
  const tapPoint = async (object) =>
    JSON.parse(await cdp.evaluate(`Module.ccall('fw_web_tap_point', 'string', ['string'], [${JSON.stringify(object)}])`));
  const waitFor = async (what, predicate, seconds) => {
    const until = Date.now() + seconds * 1000;
    let last = null;
    while (Date.now() < until) {
      try {
        last = await probe('IsTutorial');
        if (predicate(last)) {
          if (seconds >= 1) check(true, what);
          return last;
        }
      } catch (e) {
        last = String(e);
      }
      await sleep(100);
    }
    check(false, what, `last state ${JSON.stringify(last).slice(0, 300)}; page log: ${logs.slice(-8).join(' | ')}`);
    return null;
  };
  const touch = (type, points) =>
    cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: 1 })) });
  // A finger on the object's drawn centre, held for a few frames, then lifted.
  const tap = async (object) => {
    const at = await tapPoint(object);
    if (!check(at.x !== undefined, `a finger can tap ${object}`, at.why)) return false;
    await touch('touchStart', [at]);
    await sleep(80);
    await touch('touchEnd', []);
    await sleep(150);
    return true;
  };
  // Waits until the game has drawn another frame: the game sees a finger where it is at each
  // frame, so a stroke moves one step a frame however slowly the page runs.
  const nextFrame = async () => {
    const start = (await probe()).frame;
    for (const until = Date.now() + 3000; Date.now() < until;) {
      if ((await probe()).frame > start) return;
      await sleep(4);
    }
  };
  // A stroke through `at` from one side to the other, a step a frame. Like a player's finger it
  // follows the mob, which walks on while a slow page takes the stroke's steps.
  const slash = async (at) => {
    const half = 60, steps = 6;
    let aim = at;
    await touch('touchStart', [{ x: aim.x - half, y: aim.y + 10 }]);
    await nextFrame();
    for (let i = 1; i <= steps; ++i) {
      const mobs = (await probe()).mobs ?? [];
      if (mobs.length > 0) aim = mobs.reduce((a, b) => (Math.hypot(b.x - aim.x, b.y - aim.y) < Math.hypot(a.x - aim.x, a.y - aim.y) ? b : a));
      await touch('touchMove', [{ x: aim.x - half + (2 * half * i) / steps, y: aim.y + 10 - (20 * i) / steps }]);
      await nextFrame();
    }
    await touch('touchEnd', []);
  };
  const load = async (query = '') => {
    await cdp.send('Page.navigate', { url: site + query });
    return waitFor('the battle scene starts in the page', (s) => s.started && s.scene === 'Battle', 90);
  };

  // The battle with the measuring crowd (?crowd=N, the scene fw-render-measure draws natively) on a
  // screen of the native tool's size at one device pixel per CSS pixel, so both draw the same
  // pixels; the page's frame meter is read twice and the span between the readings averaged.
  const measureCrowd = async (query) => {
    const mobs = Number(process.env.FW_WEB_MEASURE_MOBS ?? 30), seconds = Number(process.env.FW_WEB_MEASURE_SECONDS ?? 20);
    await cdp.send('Emulation.setDeviceMetricsOverride', { ...measureScreen, mobile: true });
    if (!(await load(`?crowd=${mobs}${query}`)) || !(await waitFor('the measuring crowd walks', (s) => s.crowd === true, 30))) return;
    await sleep(3000);  // shaders compiled, meshes uploaded, the crowd spread out
    const first = await probe();
    await sleep(seconds * 1000);
    const last = await probe();
    const n = last.meter.frames - first.meter.frames;
    const per = (key) => (last.meter[key] - first.meter[key]) / Math.max(n, 1);
    const span = (last.meter.nowMs - first.meter.nowMs) / 1000;
    const frame = (span * 1000) / Math.max(n, 1), work = per('callbackMs'), extract = per('extractMs'), draw = per('drawMs');
    console.log(`measure: crowd of ${mobs} mobs, ${last.pixels[0]}x${last.pixels[1]} pixels, multisampling ${last.msaa}, ` +
                `${n} frames over ${span.toFixed(1)} s in ${drawnBy}: ${(n / span).toFixed(1)} fps`);
    console.log(`measure: crowd frame ${frame.toFixed(2)} ms: the game's callback ${work.toFixed(2)} ms ` +
                `(simulation and input ${(work - extract - draw).toFixed(2)}, extract ${extract.toFixed(2)}, ` +
                `draw submission ${draw.toFixed(2)}), the browser between callbacks ${(frame - work).toFixed(2)} ms; ` +
                `draw calls ${per('drawCalls').toFixed(1)} per frame, triangles ${per('triangles').toFixed(0)}`);
    console.log(`measure: result multisampling ${last.msaa} frame ${frame.toFixed(2)} ms`);
    // Then where the callback's time goes among the WebGL calls: each method of the page's context
    // timed (which slows the frames a little, so this span is not part of the figures above).
    await cdp.evaluate(`(() => {
      const ctx = GL.currentContext.GLctx, calls = {};
      window.fwGlCalls = calls;
      for (const name of Object.getOwnPropertyNames(WebGL2RenderingContext.prototype)) {
        const d = Object.getOwnPropertyDescriptor(WebGL2RenderingContext.prototype, name);
        if (!d || typeof d.value !== 'function' || name === 'constructor') continue;
        const f = d.value, c = calls[name] = { n: 0, ms: 0 };
        ctx[name] = function () {
          const t = performance.now();
          try { return f.apply(ctx, arguments); } finally { c.n++; c.ms += performance.now() - t; }
        };
      }
    })()`);
    const before = await probe();
    await sleep(Math.min(seconds, 8) * 1000);
    const calls = await cdp.evaluate('JSON.stringify(window.fwGlCalls)').then(JSON.parse);
    const frames = Math.max((await probe()).meter.frames - before.meter.frames, 1);
    const used = Object.entries(calls).filter(([, c]) => c.n > 0).sort((a, b) => b[1].ms - a[1].ms);
    const total = used.reduce((sum, [, c]) => sum + c.n, 0);
    console.log(`measure: WebGL calls ${(total / frames).toFixed(0)} per frame; the costliest (ms and calls a frame): ` +
                used.slice(0, 8).map(([name, c]) => `${name} ${(c.ms / frames).toFixed(2)} ms ${(c.n / frames).toFixed(0)}x`).join(', '));
  };

  // As the page draws on this machine's software rasterizer, then multisampled as the native window
  // draws by default.
  const measureCrowds = async () => {
    await measureCrowd('');
    await measureCrowd('&msaa=4');
  };

  if (measureOnly) {
    await measureCrowds();
    finish(failed ? 1 : 0);
  }

  // --- first visit: start screen, a level, a slash ---
  const loadStart = Date.now();
  let state = await load();
  if (!state) finish(1);
  const firstBattleFrameMs = Date.now() - loadStart;
  check(state.pref === undefined, 'a fresh browser profile holds no tutorial choice', JSON.stringify(state.pref));
  // The offer comes up once the battle has settled, a few frames after the scene started.
  for (const until = Date.now() + 15000; Date.now() < until; await sleep(100)) {
    const at = await tapPoint('UI Root/Tutorial/TutorialStarter/Skip');
    if (process.env.FW_WEB_DEBUG) console.log(`offer: ${JSON.stringify(at)} frame ${(await probe()).frame}`);
    if (at.x !== undefined) break;
  }
  if (!(await tap('UI Root/Tutorial/TutorialStarter/Skip'))) finish(1);
  state = await waitFor('skipping the tutorial is saved as a preference', (s) => s.pref === 0, 10);
  if (!(await tap('UI Root/StartPanel/PlayButton'))) finish(1);
  state = await waitFor('a level started', (s) => s.gameOn === true && s.level >= 1, 20);
  if (!state) finish(1);
  const killedBefore = state.mobsKilled;
  const slashUntil = Date.now() + 90000;
  let slashes = 0, hit = false;
  while (Date.now() < slashUntil && !hit) {
    state = await probe('IsTutorial');
    if (state.mobsKilled > killedBefore) break;
    // A hint that freezes the battle (the first mob's) is closed the way a player closes it.
    if ((await tapPoint('UI Root/Tut1/OkButton')).x !== undefined) {
      await tap('UI Root/Tut1/OkButton');
      continue;
    }
    // A mob just come on screen at its edge is left to walk in: a stroke there would start off it.
    const target = (state.mobs ?? []).find((m) => m.y > 40 && m.y < phone.height - 40 && m.x > 20 && m.x < phone.width - 20);
    if (target) {
      if (process.env.FW_WEB_DEBUG) console.log(`slash at ${JSON.stringify(target)} frame ${state.frame}`);
      await slash(target);
      // A mob stronger than one stroke loses a point instead of dying.
      const after = (await probe()).mobs ?? [];
      hit = after.some((m) => m.hp < target.hp && Math.hypot(m.x - target.x, m.y - target.y) < 200);
      if (process.env.FW_WEB_DEBUG) console.log(`  done at frame ${(await probe()).frame}`);
      ++slashes;
    }
    await sleep(100);
  }
  state = await probe('IsTutorial');
  check(hit || state.mobsKilled > killedBefore, 'a slash over a mob hit it',
        `${slashes} slashes, ${state.mobsKilled} killed; page log: ${logs.slice(-6).join(' | ').slice(-600)}`);
  if (shotFile) {
    const shot = await cdp.send('Page.captureScreenshot', { format: 'png' });
    fs.writeFileSync(shotFile, Buffer.from(shot.data, 'base64'));
    console.log(`screenshot: ${shotFile}`);
  }

  // --- the save outlives the page: reload and read the preference back ---
  const synced = await cdp.evaluate('Module.fwSyncs || 0');
  check(synced > 0, 'the save folder was copied to browser storage after the change', `${synced} copies`);
  await sleep(500);
  // The second visit reads network time from its own server (the page's default clock, /time),
  // through the browser's fetch.
  state = await load('?trace=1');
  if (!state) finish(1);
  check(state.pref === 0, 'the tutorial choice survived a reload', JSON.stringify(state.pref));
  const offer = await tapPoint('UI Root/Tutorial/TutorialStarter/Skip');
  check(offer.x === undefined, 'the tutorial offer is not made again', offer.why ?? 'it is on screen');
  // The daily calendar: opened on network time, or on its offline dialog when the page had none.
  const calendar = async () => {
    const logged = logs.length;
    await tap('UI Root/StartPanel/DailyButton');
    let answers = [];
    for (const until = Date.now() + 15000; Date.now() < until && answers.length === 0; await sleep(200)) {
      const text = await cdp.evaluate(`(() => { try { return FS.readFile('/trace.jsonl', {encoding: 'utf8'}); } catch (e) { return ''; } })()`);
      answers = text.split('\n').filter((l) => l.includes('"httpAnswer"')).map((l) => JSON.parse(l));
    }
    await sleep(300);
    const claim = await tapPoint('UI Root/DailyRewards/CalendarWindow/ClaimButton');
    const offline = await tapPoint('UI Root/DailyRewards/OfflineDialog/CloseButton');
    return { answers, opened: claim.x !== undefined, offline: offline.x !== undefined, log: logs.slice(logged).join(' | ') };
  };
  let cal = await calendar();
  check(cal.answers.some((a) => a.ok === true && a.url === `${site}time`),
        'the page asked its own server for network time through the browser\'s fetch', JSON.stringify(cal.answers).slice(0, 300));
  check(cal.opened && !cal.offline, 'the daily calendar opened on network time', cal.log.slice(-300));

  // A clock on another origin: read when its server exposes the Date header, as the serve command's
  // /time does; without that the browser hides the header and the page falls back, saying why.
  const clock = await startAndWaitFor('python3', [path.join(root, 'scripts', 'web_serve.py'), folder, '0'],
                                      /(http:\/\/127\.0\.0\.1:\d+\/)/, 'stdout');
  await load(`?trace=1&time=${encodeURIComponent(clock + 'time')}`);
  cal = await calendar();
  check(cal.opened && !cal.offline, 'the calendar opened on the time of a server on another origin', cal.log.slice(-300));
  const bare = http.createServer((req, res) => {
    res.writeHead(204, { 'Access-Control-Allow-Origin': '*', 'Cache-Control': 'no-store' });
    res.end();
  });
  await new Promise((resolve) => bare.listen(0, '127.0.0.1', resolve));
  await load(`?trace=1&time=${encodeURIComponent(`http://127.0.0.1:${bare.address().port}/`)}`);
  cal = await calendar();
  bare.close();
  check(cal.offline && !cal.opened, 'a clock on another origin that hides its Date header gives the offline dialog');
  check(/InternetTime: .*Access-Control-Expose-Headers: Date.*device clock/.test(cal.log),
        'the fallback to the device clock is logged with its reason', cal.log.slice(-400));

  if (measure) {
    console.log(`measure: page load to first battle frame ${firstBattleFrameMs} ms (fresh profile, local server)`);
    await measureCrowds();
  }
  finish(failed ? 1 : 0);
};

main().catch((e) => {
  console.log(`FAILED: ${e.stack ?? e}`);
  finish(1);
});
