// The page around the show: the start screen, the loading bar, Play, full screen, notices, and the test
// hook window.show (ready, frameAt).
"use strict";

(function () {
  const canvas = document.getElementById("canvas");
  const start = document.getElementById("start");
  const progress = document.getElementById("progress");
  const status = document.getElementById("status");
  const play = document.getElementById("play");
  const notices = document.getElementById("notices");
  const query = new URLSearchParams(location.search);
  const startSeconds = Math.max(0, parseFloat(query.get("start")) || 0);

  // A notice stays on the page for a while, as a message box would wait for its OK, then leaves the
  // picture to the show; a click dismisses it at once.
  function notice(caption, text) {
    const item = document.createElement("li");
    item.textContent = caption + ": " + text;
    item.addEventListener("click", () => item.remove());
    notices.appendChild(item);
    setTimeout(() => item.remove(), 20000);
  }

  function setProgress(fraction, text) {
    progress.style.width = Math.round(Math.min(1, Math.max(0, fraction)) * 100) + "%";
    if (text !== undefined) status.textContent = text;
  }

  let resolveReady, rejectReady;
  const ready = new Promise((resolve, reject) => { resolveReady = resolve; rejectReady = reject; });
  let loaded = false;

  // The picture of one moment at a size, as a PNG data URL.
  function frameAt(seconds, width, height) {
    return ready.then(() => {
      const pointer = Module.ccall("web_frame_at", "number", ["number", "number", "number"],
                                   [seconds, width, height]);
      if (!pointer) throw new Error("no picture at " + width + "x" + height);
      const picture = document.createElement("canvas");
      picture.width = width;
      picture.height = height;
      const context = picture.getContext("2d");
      const pixels = new ImageData(new Uint8ClampedArray(Module.HEAPU8.buffer, pointer, width * height * 4).slice(),
                                   width, height);
      context.putImageData(pixels, 0, 0);
      return picture.toDataURL("image/png");
    });
  }

  window.show = {
    ready: ready,
    frameAt: frameAt,
    seconds: () => (loaded ? Module.ccall("web_seconds", "number", [], []) : 0),
    frames: () => (loaded ? Module.ccall("web_frames", "number", [], []) : 0),
    play: () => startShow(),
  };

  function fullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
  }

  function startShow() {
    if (!loaded) return;
    start.classList.add("hidden");
    canvas.focus();
    if (Module.showAudio && Module.showAudio.context) Module.showAudio.context.resume();
    Module.ccall("web_play", null, ["number"], [playedOnce ? -1 : startSeconds]);
    playedOnce = true;
  }
  let playedOnce = false;

  if (!document.createElement("canvas").getContext("webgl2")) {
    setProgress(0, "This browser offers no WebGL2, which the show needs to draw. Try a current Firefox, " +
                   "Chrome or Safari, with hardware acceleration on.");
    rejectReady(new Error("no WebGL2"));
    return;
  }

  // The drawing buffer of the canvas is the window's size in device pixels, fixed when the show starts, and
  // at most 1920 wide: past that a software renderer only gets slower, and the picture no sharper to see.
  const scale = Math.min(window.devicePixelRatio || 1, 1920 / Math.max(1, window.innerWidth));
  canvas.width = Math.max(2, Math.round(window.innerWidth * scale / 2) * 2);
  canvas.height = Math.max(2, Math.round(window.innerHeight * scale / 2) * 2);

  window.Module = {
    canvas: canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: (text) => {
      const counts = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (counts) setProgress(0.9 * counts[1] / counts[2], "Loading the data\u2026");
    },
    onNotice: notice,
    // ?without=PATH leaves a packed file out, to see how the show copes with a data folder missing it.
    onRuntimeInitialized: () => {
      for (const missing of query.getAll("without")) {
        try { Module.FS.unlink("/" + missing.replace(/^\/+/, "")); } catch (e) { console.warn("no packed file " + missing); }
      }
    },
    onLoaded: (ok) => {
      if (!ok) {
        setProgress(0, "The show could not start: see the messages below.");
        rejectReady(new Error("the show could not start"));
        return;
      }
      setProgress(0.95, "Decoding the music\u2026");
      const waitForMusic = () => {
        const state = Module.ccall("web_music_state", "number", [], []);
        if (!(state & 1)) return setTimeout(waitForMusic, 50);
        if (state & 2) notice("music", Module.showAudio.error + "; the show plays without sound");
        loaded = true;
        setProgress(1, "Ready.");
        play.disabled = false;
        play.focus();
        resolveReady();
      };
      waitForMusic();
    },
    onShowEnded: () => {
      start.classList.remove("hidden");
      status.textContent = "The end. Play again?";
      playedOnce = false;
    },
  };

  play.addEventListener("click", startShow);
  canvas.addEventListener("dblclick", fullScreen);
  window.addEventListener("keydown", (event) => {
    if ((event.key === "f" || event.key === "F") && !event.ctrlKey && !event.metaKey) fullScreen();
  });
  window.addEventListener("error", (event) => notice("page", String(event.message)));

  const script = document.createElement("script");
  script.src = "show.js";
  script.onerror = () => setProgress(0, "show.js could not be loaded.");
  document.body.appendChild(script);
})();
