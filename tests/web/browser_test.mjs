// The browser build played in headless Chromium, driven over the DevTools protocol: the page is
// served from 127.0.0.1 like a player's, fingers are the browser's own touch events on a
// phone-shaped screen, and the game is read through the page's probe (fw_web_probe).
//
//   node --experimental-websocket tests/web/browser_test.mjs BUILD_WEB_FOLDER [--measure] [--shot FILE]
//
// The test: the start screen's buttons are tapped where they are drawn, a level starts, a slash
// over a mob kills it, and a preference written by a tap is still there after the page reloads.
// --measure also reports the time from page load to the first battle frame and the frame rate of
// a battle the autoplay bot plays. Exits 0 when every check held, 1 otherwise (the failed check
// named), 77 when Chromium is missing.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import process from 'node:process';

const here = path.dirname(new URL(import.meta.url).pathname);
const root = path.resolve(here, '..', '..');
const args = process.argv.slice(2);
const folder = path.resolve(args.find((a) => !a.startsWith('--')) ?? path.join(root, 'build', 'web'));
const measure = args.includes('--measure');
const shotIndex = args.indexOf('--shot');
const shotFile = shotIndex >= 0 ? args[shotIndex + 1] : null;
const phone = { width: 405, height: 720, deviceScaleFactor: 2 };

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
    '--headless=new', '--remote-debugging-port=0', `--user-data-dir=${profile}`,
    // WebGL2 without a GPU: ANGLE on SwiftShader.
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-extensions', '--mute-audio',
    '--autoplay-policy=user-gesture-required', `--window-size=${phone.width},${phone.height}`,
  ];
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
  // A stroke through `at` from one side to the other, a step a frame.
  const slash = async (at) => {
    const half = 60, steps = 6;
    await touch('touchStart', [{ x: at.x - half, y: at.y + 10 }]);
    await nextFrame();
    for (let i = 1; i <= steps; ++i) {
      await touch('touchMove', [{ x: at.x - half + (2 * half * i) / steps, y: at.y + 10 - (20 * i) / steps }]);
      await nextFrame();
    }
    await touch('touchEnd', []);
  };
  const load = async (query = '') => {
    await cdp.send('Page.navigate', { url: site + query });
    return waitFor('the battle scene starts in the page', (s) => s.started && s.scene === 'Battle', 90);
  };

  // --- first visit: start screen, a level, a slash ---
  const loadStart = Date.now();
  let state = await load();
  if (!state) finish(1);
  const firstBattleFrameMs = Date.now() - loadStart;
  check(state.pref === undefined, 'a fresh browser profile holds no tutorial choice', JSON.stringify(state.pref));
  if (!(await tap('UI Root/Tutorial/TutorialStarter/Skip'))) finish(1);
  state = await waitFor('skipping the tutorial is saved as a preference', (s) => s.pref === 0, 10);
  if (!(await tap('UI Root/StartPanel/PlayButton'))) finish(1);
  state = await waitFor('a level started', (s) => s.gameOn === true && s.level >= 1, 20);
  if (!state) finish(1);
  const killedBefore = state.mobsKilled;
  const slashUntil = Date.now() + 90000;
  let slashes = 0;
  while (Date.now() < slashUntil) {
    state = await probe('IsTutorial');
    if (state.mobsKilled > killedBefore) break;
    // A hint that freezes the battle (the first mob's) is closed the way a player closes it.
    if ((await tapPoint('UI Root/Tut1/OkButton')).x !== undefined) {
      await tap('UI Root/Tut1/OkButton');
      continue;
    }
    if (state.mobs && state.mobs.length > 0) {
      if (process.env.FW_WEB_DEBUG) console.log(`slash at ${JSON.stringify(state.mobs[0])} frame ${state.frame}`);
      await slash(state.mobs[0]);
      if (process.env.FW_WEB_DEBUG) console.log(`  done at frame ${(await probe()).frame}`);
      ++slashes;
    }
    await sleep(100);
  }
  check(state.mobsKilled > killedBefore, 'a slash over a mob killed it', `${slashes} slashes, ${state.mobsKilled} killed`);
  if (shotFile) {
    const shot = await cdp.send('Page.captureScreenshot', { format: 'png' });
    fs.writeFileSync(shotFile, Buffer.from(shot.data, 'base64'));
    console.log(`screenshot: ${shotFile}`);
  }

  // --- the save outlives the page: reload and read the preference back ---
  const synced = await cdp.evaluate('Module.fwSyncs || 0');
  check(synced > 0, 'the save folder was copied to browser storage after the change', `${synced} copies`);
  await sleep(500);
  // The second visit also asks this server for network time, through the browser's fetch.
  state = await load(`?trace=1&time=${encodeURIComponent(site)}`);
  if (!state) finish(1);
  check(state.pref === 0, 'the tutorial choice survived a reload', JSON.stringify(state.pref));
  const offer = await tapPoint('UI Root/Tutorial/TutorialStarter/Skip');
  check(offer.x === undefined, 'the tutorial offer is not made again', offer.why ?? 'it is on screen');
  // The daily calendar opens on network time.
  await tap('UI Root/StartPanel/DailyButton');
  const answer = async () => {
    const text = await cdp.evaluate(`(() => { try { return FS.readFile('/trace.jsonl', {encoding: 'utf8'}); } catch (e) { return ''; } })()`);
    return text.split('\n').filter((l) => l.includes('"httpAnswer"')).map((l) => JSON.parse(l));
  };
  let answers = [];
  for (const until = Date.now() + 15000; Date.now() < until && answers.length === 0; await sleep(200)) answers = await answer();
  check(answers.some((a) => JSON.stringify(a).includes('"ok":true') && JSON.stringify(a).includes('"status":200')),
        'a network-time request was answered through the browser\'s fetch', JSON.stringify(answers).slice(0, 300));
  await sleep(300);
  const claim = await tapPoint('UI Root/DailyRewards/CalendarWindow/ClaimButton');
  check(claim.x !== undefined, 'the daily calendar opened on network time', claim.why);

  if (measure) {
    console.log(`measure: page load to first battle frame ${firstBattleFrameMs} ms (fresh profile, local server)`);
    state = await load('?autoplay=1&seed=5');
    if (state) {
      await waitFor('the bot started a level', (s) => s.gameOn === true, 30);
      const seconds = 20;
      const sample = await cdp.evaluate(`new Promise((resolve) => {
        let frames = 0; let most = 0; let mobs = 0; const start = performance.now();
        function tick() {
          frames++;
          const s = JSON.parse(Module.ccall('fw_web_probe', 'string', ['string'], ['']));
          if (s.mobs) { most = Math.max(most, s.mobs.length); mobs += s.mobs.length; }
          if (performance.now() - start < ${seconds * 1000}) requestAnimationFrame(tick);
          else resolve({frames, ms: performance.now() - start, most, mobs});
        }
        requestAnimationFrame(tick);
      })`);
      const fps = (sample.frames * 1000) / sample.ms;
      const times = (await probe()).frameMs ?? {};
      console.log(`measure: autoplay battle ${fps.toFixed(1)} fps over ${seconds} s in headless Chromium ` +
                  `(SwiftShader), ${(sample.mobs / sample.frames).toFixed(1)} mobs on screen on average, ${sample.most} at most; ` +
                  `engine meter: frame ${times.frame?.toFixed(2)} ms, simulation ${times.simulation?.toFixed(2)} ms, ` +
                  `rendering ${times.rendering?.toFixed(2)} ms`);
    }
  }
  finish(failed ? 1 : 0);
};

main().catch((e) => {
  console.log(`FAILED: ${e.stack ?? e}`);
  finish(1);
});
