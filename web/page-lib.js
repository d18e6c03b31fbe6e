// Library functions of the page's own, in place of emscripten's.
mergeInto(LibraryManager.library, {
  // The canvas has at most two pixels to a CSS pixel. A phone's third one
  // is 2.25 times the pixels for the browser to paint and composite every
  // frame the menu moves, and the game's art, at 440 points across, is
  // already finer than the screen at two.
  emscripten_get_device_pixel_ratio: function () {
    var ratio = typeof devicePixelRatio === 'number' && devicePixelRatio || 1;
    return Math.min(ratio, 2);
  },
});
