// The minimal emscripten program's one call into the page: a rectangle on the canvas.
mergeInto(LibraryManager.library, {
  minimal_draw: function () {
    const context = document.getElementById('screen').getContext('2d', { alpha: false });
    context.fillStyle = '#5555ff';
    context.fillRect(0, 0, 8, 16);
  },
});
