// The show's page in headless Chromium: it loads cleanly and plays with the music, its pictures match
// the native program's capture, and a missing data file is reported on the page as the native program
// reports it while the show goes on.
//
// Environment: SHOW_SITE (the built page folder), SHOW_PROGRAM (the native program), SHOW_DATA (the data
// folder), SHOW_SYNCTOOL (the track tool), SHOW_SHOTS (optional: a folder for screenshots and the PSNR table).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const site = process.env.SHOW_SITE;
const program = process.env.SHOW_PROGRAM;
const data = process.env.SHOW_DATA;
const synctool = process.env.SHOW_SYNCTOOL;
const shots = process.env.SHOW_SHOTS;
const width = 640, height = 360;
// Below this a picture is not the same frame: an upside-down scene measured 6 dB. The two software
// rasterisers differ by a level here and there; the edge filter (value 6) turns such levels into edges
// of its own (the contours of a gradient move by a pixel), so under it the pictures agree less.
const minimumPsnr = 30, minimumPsnrUnderEdges = 18;

let server, base, browser, scratch;

const chromiumFlags = ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                       "--autoplay-policy=no-user-gesture-required", "--disable-background-networking",
                       "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-dev-shm-usage",
                       `--window-size=${width},${height}`];

function launch(name, extraFlags = []) {
  return puppeteer.launch({
    executablePath: process.env.SHOW_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    userDataDir: path.join(scratch, name),
    args: [...chromiumFlags, ...extraFlags],
  });
}

// Serves the page folder, and /reference/ from the scratch folder (the native pictures).
function serve() {
  const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm",
                  ".png": "image/png", ".data": "application/octet-stream" };
  return new Promise((resolve) => {
    server = http.createServer((request, response) => {
      const url = decodeURIComponent(new URL(request.url, "http://x").pathname);
      const file = url.startsWith("/reference/") ? path.join(scratch, url.slice(11))
                                                  : path.join(site, url === "/" ? "index.html" : url);
      fs.readFile(file, (error, bytes) => {
        if (error) {
          response.writeHead(404);
          response.end();
          return;
        }
        response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
        response.end(bytes);
      });
    });
    server.listen(0, "127.0.0.1", () => resolve(`http://127.0.0.1:${server.address().port}/`));
  });
}

before(async () => {
  for (const [name, value] of Object.entries({ SHOW_SITE: site, SHOW_PROGRAM: program, SHOW_DATA: data,
                                               SHOW_SYNCTOOL: synctool }))
    assert.ok(value, `${name} is not set`);
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), "show-browser-"));
  base = await serve();
  browser = await launch("profile");
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

// A page of the show with its console errors and notices collected.
async function openPage(query = "") {
  const page = await browser.newPage();
  await page.setViewport({ width, height });
  const errors = [];
  page.on("console", (message) => { if (message.type() === "error") errors.push(message.text()); });
  page.on("pageerror", (error) => errors.push(String(error)));
  const started = Date.now();
  await page.goto(base + query);
  await page.evaluate(() => window.show.ready);
  return { page, errors, loadSeconds: (Date.now() - started) / 1000 };
}

function saveShot(name, dataUrl) {
  if (!shots) return;
  fs.mkdirSync(shots, { recursive: true });
  fs.writeFileSync(path.join(shots, name), Buffer.from(dataUrl.split(",")[1], "base64"));
}

test("the page loads without console errors, and Play starts the music and the show's clock with it", async () => {
  const { page, errors, loadSeconds } = await openPage();
  if (shots) await page.screenshot({ path: path.join(shots, "start-page.png") });
  assert.equal(await page.$eval("#play", (button) => button.disabled), false);
  await page.click("#play");
  const first = await page.evaluate(() => ({ show: window.show.seconds(), audio: Module.showAudio.context.currentTime }));
  await new Promise((resolve) => setTimeout(resolve, 2000));
  const later = await page.evaluate(() => ({
    show: window.show.seconds(), audio: Module.showAudio.context.currentTime,
    state: Module.showAudio.context.state, playing: Module.showAudio.playing,
    hidden: document.getElementById("start").classList.contains("hidden"),
  }));
  assert.equal(later.state, "running");
  assert.ok(later.playing && later.hidden);
  const shown = later.show - first.show, heard = later.audio - first.audio;
  assert.ok(shown > 1, `the show's clock moved ${shown} s in 2 s`);
  assert.ok(Math.abs(shown - heard) < 0.1, `the show moved ${shown} s while the audio clock moved ${heard} s`);
  if (shots) await page.screenshot({ path: path.join(shots, "playing.png") });
  assert.deepEqual(errors, []);
  console.log(`page to ready: ${loadSeconds.toFixed(2)} s`);
  await page.close();
});

// A track's values at moments (seconds), by the track tool.
function valuesAt(track, seconds) {
  const run = spawnSync(synctool, ["eval", path.join(data, `synced_${track}.track`),
                                   ...seconds.map((s) => String(s * 12.75))], { encoding: "utf8" });
  assert.equal(run.status, 0, run.stderr);
  return run.stdout.trim().split("\n").map((line) => Math.trunc(parseFloat(line)));
}

// For each value of a selector track, the middle beat of the first stretch where it holds (clear of the
// fades at a stretch's ends), by the track tool.
function momentsOf(track, values) {
  const rows = Array.from({ length: 460 }, (_, beat) => beat * 5 + 2.5);
  const held = valuesAt(track, rows.map((row) => row / 12.75));
  const found = new Map();
  for (let first = 0; first < held.length; ++first) {
    const value = held[first];
    if (!values.includes(value) || found.has(value)) continue;
    let last = first;
    while (last + 1 < held.length && held[last + 1] === value) ++last;
    found.set(value, rows[Math.floor((first + last) / 2)] / 12.75);
  }
  return found;
}

// The native program's capture of the frame at `seconds`, at the test's size.
function nativeFrame(seconds, name) {
  const folder = path.join(scratch, name);
  const run = spawnSync(program, ["--headless", "--mode", `${width}x${height}`, "--capture", folder, "--start",
                                  String(seconds), "--end", String(seconds + 0.01), "--fps", "60"],
                        { cwd: data, encoding: "utf8" });
  assert.equal(run.status, 0, run.stderr);
  const frame = fs.readdirSync(folder).filter((file) => file.endsWith(".png")).sort()[0];
  assert.ok(frame, `no frame captured at ${seconds} s`);
  return `${name}/${frame}`;
}

test("frameAt draws every scene, filter value and overlay as the native capture does", async () => {
  const { page, errors } = await openPage();
  const moments = [];
  for (const [track, label, values] of [["0_part", "scene", [1, 2, 3, 4, 5]],
                                        ["0_filter", "filter", [0, 1, 2, 3, 4, 5, 6]],
                                        ["0_gradient", "overlay", [1, 2]]]) {
    const found = momentsOf(track, values);
    assert.equal(found.size, values.length, `the sheet never gives ${track} some of ${values}`);
    for (const [value, seconds] of found) moments.push({ name: `${label}-${value}`, seconds });
  }
  const table = [], measured = new Map();  // one picture per moment, whatever it stands for
  for (const moment of moments) {
    if (measured.has(moment.seconds)) {
      table.push({ ...measured.get(moment.seconds), moment: moment.name });
      continue;
    }
    const reference = nativeFrame(moment.seconds, moment.name);
    const picture = await page.evaluate((seconds) => window.show.frameAt(seconds, 640, 360), moment.seconds);
    saveShot(`${moment.name}.png`, picture);
    const psnr = await page.evaluate(async (ours, theirs) => {
      const pixels = async (url) => {
        const image = new Image();
        image.src = url;
        await image.decode();
        const canvas = document.createElement("canvas");
        canvas.width = image.width;
        canvas.height = image.height;
        const context = canvas.getContext("2d");
        context.drawImage(image, 0, 0);
        return context.getImageData(0, 0, image.width, image.height).data;
      };
      const [a, b] = [await pixels(ours), await pixels(theirs)];
      if (a.length !== b.length) return -1;
      let sum = 0, count = 0;
      for (let i = 0; i < a.length; i += 4)
        for (let c = 0; c < 3; ++c, ++count) sum += (a[i + c] - b[i + c]) ** 2;
      const mse = sum / count;
      return mse === 0 ? Infinity : 10 * Math.log10(255 * 255 / mse);
    }, picture, "/reference/" + reference);
    table.push({ moment: moment.name, seconds: moment.seconds.toFixed(2), psnr: psnr.toFixed(1) });
    measured.set(moment.seconds, table[table.length - 1]);
  }
  const filters = valuesAt("0_filter", table.map((row) => parseFloat(row.seconds)));
  table.forEach((row, i) => { row.filter = filters[i]; });
  console.table(table);
  if (shots) fs.writeFileSync(path.join(shots, "psnr.json"), JSON.stringify(table, null, 1));
  for (const row of table) {
    const minimum = row.filter === 6 ? minimumPsnrUnderEdges : minimumPsnr;
    assert.ok(parseFloat(row.psnr) >= minimum, `${row.moment}: ${row.psnr} dB (at least ${minimum})`);
  }
  assert.deepEqual(errors, []);
  await page.close();
});

test("a missing texture is reported on the page in the native program's words, and the show plays on", async () => {
  const missing = "brumvale/textures/linjer.png";
  // The native program's notice, from a copy of the data folder without the file.
  const copy = path.join(scratch, "data-without-texture");
  fs.cpSync(data, copy, { recursive: true });
  fs.rmSync(path.join(copy, missing));
  const run = spawnSync(program, ["--headless", "--mode", `${width}x${height}`, "--end", "0.5"],
                        { cwd: copy, encoding: "utf8" });
  // Its lines, without the summaries of repeated notices.
  const nativeLines = run.stderr.split("\n").filter((line) => line.includes(": ") && !/\(repeated \d+ times\)$/.test(line));
  assert.ok(nativeLines.some((line) => line.includes(path.basename(missing, ".png"))),
            `the native program said nothing about ${missing}:\n${run.stderr}`);

  const { page } = await openPage(`?without=${missing}`);
  await page.click("#play");
  await new Promise((resolve) => setTimeout(resolve, 1500));
  assert.ok(await page.evaluate(() => window.show.seconds()) > 0.5, "the show did not play on");
  const shown = await page.$$eval("#notices li", (items) => items.map((item) => item.textContent));
  // The page shows notices only (the native program writes other diagnostics to standard error too).
  assert.ok(shown.some((line) => line.includes(path.basename(missing, ".png"))), `nothing about it: ${shown}`);
  for (const line of shown) assert.ok(nativeLines.includes(line), `"${line}" is not what the native program says`);
  if (shots) await page.screenshot({ path: path.join(shots, "missing-texture.png") });
  await page.close();
});

test("a browser without WebGL2 gets a sentence saying so, and show.ready fails", async () => {
  const plain = await launch("profile-without-webgl2", ["--disable-webgl2"]);
  try {
    const page = await plain.newPage();
    await page.goto(base);
    const outcome = await page.evaluate(() => window.show.ready.then(() => "ready", (error) => String(error)));
    assert.match(outcome, /no WebGL2/);
    assert.match(await page.$eval("#status", (status) => status.textContent), /offers no WebGL2/);
    assert.equal(await page.$eval("#play", (button) => button.disabled), true);
  } finally {
    await plain.close();
  }
});
