// The page side of the game's module: the saved-data folder on IndexedDB, the first-touch audio
// resume, the page's options and the hooks the page and its tests read.
/* global Module, FS, IDBFS, UTF8ToString, addRunDependency, removeRunDependency */

// Options from the address: ?level=2&autoplay=1&seed=3 become the program's arguments.
Module['arguments'] = Module['arguments'] || (function () {
  var args = [];
  if (typeof location === 'undefined') return args;
  var query = new URLSearchParams(location.search);
  if (query.has('level')) args.push('--level', query.get('level'));
  if (query.has('seed')) args.push('--seed', query.get('seed'));
  if (query.get('autoplay') === '1') args.push('--autoplay');
  if (query.has('scene')) args.push('--scene', query.get('scene'));
  return args;
})();

// Saved data lives in /data, kept in IndexedDB: loaded before the game starts, written back
// after every store write (one sync at a time; writes during a sync queue one more). Without
// IndexedDB, or when the browser refuses to keep it (some private modes), the game plays on from
// memory and the page tells the player once.
var bbSync = { running: false, again: false, done: 0, failed: 0, lastError: '', kept: true, told: false, after: [] };
function bbStorageFault(kind, why) {
  bbSync.kept = false;
  if (bbSync.told) return;
  bbSync.told = true;
  console.warn(kind === 'none' ? 'no lasting storage here: ' + why : 'saving refused: ' + why);
  if (Module['onStorage']) Module['onStorage'](kind);
}
Module['bbSyncData'] = function (done) {
  if (done) bbSync.after.push(done);
  if (!bbSync.kept) { bbSync.after.splice(0).forEach(function (f) { f(); }); return; }
  if (bbSync.running) { bbSync.again = true; return; }
  bbSync.running = true;
  var waiting = bbSync.after.splice(0);
  FS.syncfs(false, function (err) {
    bbSync.running = false;
    if (err) { bbSync.failed++; bbSync.lastError = String(err); bbStorageFault('refused', err); }
    else bbSync.done++;
    waiting.forEach(function (f) { f(); });
    if (bbSync.again) { bbSync.again = false; Module['bbSyncData'](); }
  });
};
function bbHasIndexedDB() {
  try { return typeof indexedDB !== 'undefined' && !!indexedDB && typeof indexedDB.open === 'function'; } catch (e) { return false; }
}
// What the store's backend does not announce (the services' own database) is saved when the
// player leaves the page or switches away from it.
if (typeof document !== 'undefined') {
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && typeof FS !== 'undefined' && FS.syncfs) Module['bbSyncData']();
  });
  window.addEventListener('pagehide', function () { if (typeof FS !== 'undefined' && FS.syncfs) Module['bbSyncData'](); });
}
Module['preRun'] = [].concat(Module['preRun'] || [], [function () {
  FS.mkdir('/data');
  if (!bbHasIndexedDB()) {
    bbStorageFault('none', 'this browser has no IndexedDB');
    return;  // /data stays in memory
  }
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('bb-load-saved-data');
  if (Module['setStatus']) Module['setStatus']('Loading saved progress…');
  try {
    FS.syncfs(true, function (err) {
      if (err) bbStorageFault('refused', 'saved progress could not be read: ' + err);
      removeRunDependency('bb-load-saved-data');
    });
  } catch (e) {
    bbStorageFault('refused', e);
    removeRunDependency('bb-load-saved-data');
  }
}]);
// Stops the game for another tab that takes it over: no more frames or sound, and everything
// saved before `done` runs.
Module['bbStop'] = function (done) {
  if (Module['pauseMainLoop']) Module['pauseMainLoop']();
  bbAudioContexts().forEach(function (ctx) { if (ctx.state === 'running') ctx.suspend(); });
  if (typeof FS !== 'undefined' && FS.syncfs) Module['bbSyncData'](done); else done();
};

// Browsers keep sound off until the player touches the page: resume the sound contexts on the
// gestures that count as one (a touch's end, a click, a key).
function bbAudioContexts() {
  var list = [];
  if (typeof AL !== 'undefined' && AL && AL.contexts)
    for (var id in AL.contexts) if (AL.contexts[id] && AL.contexts[id].audioCtx) list.push(AL.contexts[id].audioCtx);
  return list;
}
// A hidden page is silent (a phone keeps playing a background tab's sound otherwise); back on
// the screen, the game waits paused and its sound comes back with the player's next touch.
function bbResumeAudio() {
  if (document.visibilityState === 'hidden') return;
  bbAudioContexts().forEach(function (ctx) { if (ctx.state !== 'running' && ctx.state !== 'closed') ctx.resume(); });
}
if (typeof document !== 'undefined') {
  ['touchend', 'pointerup', 'click', 'keydown'].forEach(function (type) {
    document.addEventListener(type, bbResumeAudio, true);
  });
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden')
      bbAudioContexts().forEach(function (ctx) { if (ctx.state === 'running') ctx.suspend(); });
  });
}

// The game's hooks for the page and its tests.
var bbPage = { playing: false, buzzes: [] };
Module['bbFirstFrame'] = function () {
  if (typeof performance !== 'undefined' && performance.mark) performance.mark('bb-first-frame');
  if (Module['onFirstFrame']) Module['onFirstFrame']();
};
Module['bbQuit'] = function () {
  if (Module['onQuit']) Module['onQuit']();
};
// A level being played (the page keeps the screen on) and a buzz to give (a pattern in ms).
Module['bbPlaying'] = function (playing) {
  bbPage.playing = playing;
  if (Module['onPlaying']) Module['onPlaying'](playing);
};
Module['bbBuzz'] = function (pattern) {
  bbPage.buzzes.push(pattern);
  if (Module['onHaptic']) Module['onHaptic'](pattern);
};
Module['bbFatal'] = function (message) {
  if (Module['onFatal']) Module['onFatal'](message); else console.error(message);
};
if (typeof window !== 'undefined') {
  window.brambleby = {
    // The running game: scene, level, eggs, coins, stars, positions on the screen (JSON).
    state: function () {
      var s = JSON.parse(UTF8ToString(Module['_bb_web_state']()));
      s.audio = bbAudioContexts().map(function (ctx) { return ctx.state; });
      s.playing = bbPage.playing;
      s.buzzes = bbPage.buzzes.length;
      s.saving = { running: bbSync.running, pending: bbSync.again, done: bbSync.done, failed: bbSync.failed, kept: bbSync.kept };
      return s;
    },
    // Recent frames in milliseconds: between frames, and spent in the frame's work.
    frameTimes: function () { return JSON.parse(UTF8ToString(Module['_bb_web_frame_times']())); },
    // Forgets the recorded frames (a measurement starts from here).
    resetFrameTimes: function () { Module['_bb_web_reset_frame_times'](); },
  };
}
