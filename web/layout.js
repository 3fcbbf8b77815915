// The page's layout: the picture and the on-screen keyboard (touch.js) share what the
// viewport shows, with nothing to scroll, the keyboard below the picture or beside it,
// whichever leaves the picture larger. The picture keeps its 4:3 shape: a whole number of
// device pixels a game pixel where that is at least 3/4 of the largest size that fits,
// otherwise that largest size, smoothly scaled. The help and the teachers' controls show
// below it where it keeps its full size with them (a CSS pixel a game pixel, or all the size
// it has without them), and otherwise behind the button #more.
/* exported hangmanLayout */
'use strict';

var hangmanLayout = (function () {
  const stage = document.getElementById('stage');
  const picture = document.getElementById('picture');
  const screen = document.getElementById('screen');
  const keys = document.getElementById('touch-keys');
  const controls = document.getElementById('controls');
  const more = document.getElementById('more');
  // The player has asked for the controls with #more.
  let controlsWanted = false;

  // The picture's scale, in CSS pixels a game pixel, in a room of width x height CSS pixels.
  function pictureScale(width, height) {
    const density = window.devicePixelRatio || 1;
    const fit = Math.max(0, Math.min(width / screen.width, height / screen.height));
    const whole = Math.floor(fit * density);
    if (whole >= 1 && whole / density >= 0.75 * fit) return { scale: whole / density, sharp: true };
    return { scale: fit, sharp: false };
  }

  function roomScale() {
    const room = picture.getBoundingClientRect();
    return pictureScale(room.width, room.height);
  }

  // The keyboard beside the picture, `width` CSS pixels wide, or below it (width 0).
  function placeKeys(width) {
    stage.classList.toggle('keys-beside', width > 0);
    keys.style.width = width > 0 ? `${width}px` : '';
  }

  // Places the keyboard where it leaves the picture larger; returns the picture's scale.
  function arrangeKeys() {
    placeKeys(0);
    const below = roomScale();
    if (keys.hidden) return below;
    // Beside: the narrowest keyboard whose keys fit the height, at most half the width (and
    // no narrower than a row of ten keys of 28 CSS pixels), widened by what the picture
    // leaves of its room's width (less a pixel, so that the picture keeps its scale).
    let beside = null;
    for (let width = 320; width <= stage.clientWidth / 2; width += 40) {
      placeKeys(width);
      if (keys.scrollHeight <= stage.clientHeight) {
        beside = roomScale();
        const spare = Math.floor(
          picture.getBoundingClientRect().width - screen.width * beside.scale - 1,
        );
        if (spare > 0) placeKeys(width + spare);
        break;
      }
    }
    if (beside && beside.scale > below.scale) return beside;
    placeKeys(0);
    return below;
  }

  function layout() {
    const view = window.visualViewport;
    document.body.style.height = `${view ? view.height : window.innerHeight}px`;
    document.body.style.top = `${view ? view.offsetTop : 0}px`;
    let chosen;
    if (controlsWanted) {
      controls.hidden = false;
      chosen = arrangeKeys();
    } else {
      controls.hidden = true;
      const without = arrangeKeys();
      controls.hidden = false;
      chosen = arrangeKeys();
      if (chosen.scale < Math.min(1, without.scale)) {
        controls.hidden = true;
        chosen = arrangeKeys();
      }
    }
    more.hidden = !controls.hidden && !controlsWanted;
    more.setAttribute('aria-expanded', String(!controls.hidden));
    showPicture(chosen);
  }

  // The canvas at its scale, centred in its room on whole device pixels.
  function showPicture({ scale, sharp }) {
    const density = window.devicePixelRatio || 1;
    const width = screen.width * scale;
    const height = screen.height * scale;
    const room = picture.getBoundingClientRect();
    const snap = (at) => Math.round(at * density) / density;
    const place = {
      width: `${width}px`,
      height: `${height}px`,
      left: `${snap(room.left + (room.width - width) / 2) - room.left}px`,
      top: `${snap(room.top + (room.height - height) / 2) - room.top}px`,
    };
    // The focus's box over the canvas (style.css) takes the same place.
    for (const [side, value] of Object.entries(place)) {
      screen.style[side] = value;
      picture.style.setProperty(`--screen-${side}`, value);
    }
    screen.classList.toggle('sharp', sharp);
  }

  more.addEventListener('click', () => {
    controlsWanted = controls.hidden;
    layout();
  });

  window.addEventListener('resize', layout);
  window.addEventListener('orientationchange', layout);
  document.addEventListener('fullscreenchange', layout);
  if (window.visualViewport) {
    window.visualViewport.addEventListener('resize', layout);
    window.visualViewport.addEventListener('scroll', layout);
  }
  // The stage shrinks and grows with what is above and below it: the word report, an opened
  // link's words, a bar that wraps. Laid out again, it keeps its size. The layout waits for
  // the next frame: one that resized the stage inside the observer's call would be a loop of
  // notifications, which the browser reports as an error.
  if (window.ResizeObserver) {
    let size = '';
    let pending = false;
    new ResizeObserver(() => {
      if (pending) return;
      pending = true;
      requestAnimationFrame(() => {
        pending = false;
        if (`${stage.clientWidth} ${stage.clientHeight}` !== size) layout();
        size = `${stage.clientWidth} ${stage.clientHeight}`;
      });
    }).observe(stage);
  }
  layout();
  return { layout, pictureScale };
})();
