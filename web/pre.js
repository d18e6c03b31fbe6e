// The page's side of the web game: the save files on IndexedDB, the sound
// that browsers hold until the first tap, the screen wake lock, and a small
// status record (window.tuvis) that the page and its tests read.
var tuvis = (typeof window !== 'undefined' && (window.tuvis = window.tuvis || {})) || {};
tuvis.frame = 0;
tuvis.presents = 0;
tuvis.taps = 0;
tuvis.lastTap = null;
tuvis.firstFrameMs = null;
tuvis.savesLoaded = false;
tuvis.flushes = 0;
tuvis.flushFailures = 0;

// The save directory is read from IndexedDB before main runs, so the menu
// sees the stored files.
Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('tuvis-saves');
  Module.tuvisMark('files');
  FS.syncfs(true, function (err) {
    Module.tuvisMark('saves');
    tuvis.savesLoaded = !err;
    removeRunDependency('tuvis-saves');
  });
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
});

// One flush at a time; a save made while one runs gets one of its own after.
var tuvisFlush = {busy: false, again: false};
Module.tuvisFlushSaves = function () {
  if (tuvisFlush.busy) {
    tuvisFlush.again = true;
    return;
  }
  tuvisFlush.busy = true;
  FS.syncfs(false, function (err) {
    tuvisFlush.busy = false;
    if (err) tuvis.flushFailures++;
    else tuvis.flushes++;
    if (tuvisFlush.again) {
      tuvisFlush.again = false;
      Module.tuvisFlushSaves();
    }
  });
};
tuvis.flushing = function () { return tuvisFlush.busy || tuvisFlush.again; };

// The screen, the frame, a message box if one is up, and every entity.
tuvis.inspect = function () { return JSON.parse(UTF8ToString(Module['_tuvis_inspect']())); };

// Moments of the start, in ms since the page began loading.
tuvis.marks = {};
Module.tuvisMark = function (name) { tuvis.marks[name] = performance.now(); };

Module.tuvisStepped = function (frame) { tuvis.frame = frame; };

Module.tuvisPresented = function () {
  tuvis.presents++;
  if (tuvis.firstFrameMs === null) {
    tuvis.firstFrameMs = performance.now();
    if (tuvis.onFirstFrame) tuvis.onFirstFrame();
  }
};

Module.tuvisTapped = function (x, y) {
  tuvis.taps++;
  tuvis.lastTap = {x: x, y: y};
};

Module.tuvisFailed = function (message) {
  tuvis.failed = message;
  if (tuvis.onFailed) tuvis.onFailed(message);
};

Module.tuvisQuit = function () {
  tuvis.quit = true;
  var ctx = Module['SDL2'] && Module['SDL2'].audioContext;
  if (ctx) ctx.suspend();
  if (tuvis.onQuit) tuvis.onQuit();
};

// Browsers keep sound off until the player touches the page; touchend,
// pointerup and keydown are what they count as a touch (touchstart is not).
function tuvisUnlockSound() {
  var ctx = Module['SDL2'] && Module['SDL2'].audioContext;
  if (ctx && ctx.state === 'suspended' && !tuvis.quit) ctx.resume();
}
if (typeof document !== 'undefined') {
  ['touchend', 'pointerup', 'mouseup', 'keydown'].forEach(function (type) {
    document.addEventListener(type, tuvisUnlockSound, true);
  });
}

// The screen stays on while a run is played; the lock lapses when the page
// is hidden and is taken again when it comes back.
var tuvisAwake = {wanted: false, lock: null};
function tuvisRequestWakeLock() {
  if (!tuvisAwake.wanted || tuvisAwake.lock || !navigator.wakeLock || document.visibilityState !== 'visible') return;
  navigator.wakeLock.request('screen').then(function (lock) {
    tuvisAwake.lock = lock;
    lock.addEventListener('release', function () { tuvisAwake.lock = null; });
  }).catch(function () {});
}
Module.tuvisKeepAwake = function () {
  tuvisAwake.wanted = true;
  tuvisRequestWakeLock();
};
if (typeof document !== 'undefined') {
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'visible') tuvisRequestWakeLock();
  });
}
