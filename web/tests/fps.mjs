// Frames a second of the show in headless Chromium (software WebGL2) against the native program
// (llvmpipe), both at 640 x 360 over the same stretch of the show, one after the other in one run.
//
//   SHOW_SITE=build/web SHOW_PROGRAM=build/release/app/show SHOW_DATA=data node web/tests/fps.mjs [START] [SECONDS]
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const [start, seconds] = [parseFloat(process.argv[2] || "0"), parseFloat(process.argv[3] || "20")];
const site = process.env.SHOW_SITE, program = process.env.SHOW_PROGRAM, data = process.env.SHOW_DATA;

const server = http.createServer((request, response) => {
  const name = new URL(request.url, "http://x").pathname;
  fs.readFile(path.join(site, name === "/" ? "index.html" : name), (error, bytes) => {
    response.writeHead(error ? 404 : 200, name.endsWith(".wasm") ? { "Content-Type": "application/wasm" } : {});
    response.end(error ? undefined : bytes);
  });
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "show-fps-"));
const browser = await puppeteer.launch({
  executablePath: "/usr/bin/chromium", headless: true, userDataDir: profile,
  args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
         "--autoplay-policy=no-user-gesture-required", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-dev-shm-usage"],
});
const page = await browser.newPage();
await page.setViewport({ width: 640, height: 360 });
const opened = Date.now();
await page.goto(`http://127.0.0.1:${server.address().port}/?start=${start}`);
await page.evaluate(() => window.show.ready);
const ready = (Date.now() - opened) / 1000;
const clicked = Date.now();
await page.click("#play");
await page.waitForFunction(() => window.show.frames() > 0, { polling: 1 });
const firstFrame = (Date.now() - clicked) / 1000;
const before = await page.evaluate(() => [window.show.frames(), performance.now()]);
await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
const after = await page.evaluate(() => [window.show.frames(), performance.now()]);
const browserFps = (after[0] - before[0]) / ((after[1] - before[1]) / 1000);
await browser.close();
server.close();
fs.rmSync(profile, { recursive: true, force: true });

const run = spawnSync(program, ["--headless", "--mode", "640x360", "--start", String(start), "--end",
                                String(start + seconds)], { cwd: data, encoding: "utf8" });
const rates = [...run.stdout.matchAll(/fps = ([\d.]+)/g)].map((match) => parseFloat(match[1]));
const nativeFps = rates.length ? rates.reduce((a, b) => a + b) / rates.length : NaN;

console.log(`page opened to show.ready: ${ready.toFixed(2)} s; Play to the first frame: ${firstFrame.toFixed(3)} s`);
console.log(`${start}-${start + seconds} s at 640x360: browser ${browserFps.toFixed(1)} fps, native ` +
            `${nativeFps.toFixed(1)} fps, ratio ${(browserFps / nativeFps).toFixed(2)}`);
