// The page's own keys and notices around the program: the mute button (Ctrl+U does the
// same), and what the page says while the program waits for the player: the start picture
// (on the canvas) and, once the program has ended, the offer to play again over it.
/* global Module */
'use strict';

(function () {
  const stage = document.getElementById('stage');
  const mute = document.getElementById('mute');
  const ended = document.getElementById('ended');
  const again = document.getElementById('play-again');
  const help = document.getElementById('help');
  // The help line's own contents while it says that the game has ended.
  let helpShown = null;

  // Pressed before the program is up, the mute waits for it, so that it holds from the
  // first note.
  let mutedEarly = false;
  mute.addEventListener('click', () => {
    if (Module.hangmanSound) {
      Module.hangmanSound.setMuted(!Module.hangmanSound.muted());
    } else {
      mutedEarly = !mutedEarly;
      mute.setAttribute('aria-pressed', String(mutedEarly));
    }
  });
  document.addEventListener(
    'hangman-started',
    () => {
      if (mutedEarly) Module.hangmanSound.setMuted(true);
    },
    { once: true },
  );
  document.addEventListener('hangman-sound', (event) => {
    mute.setAttribute('aria-pressed', String(event.detail.muted));
  });

  again.addEventListener('click', () => Module.playAgain());

  // The state is also #stage's data-state: "start", "playing" or "ended".
  document.addEventListener('hangman-state', (event) => {
    const state = event.detail;
    stage.dataset.state = state;
    ended.hidden = state !== 'ended';
    if (state === 'ended') {
      helpShown = Array.from(help.childNodes);
      help.textContent = 'The game has ended. Play again with the button over the picture.';
      again.focus();
    } else if (helpShown) {
      help.replaceChildren(...helpShown);
      helpShown = null;
    }
    // Play again, hidden now, hands the keys to the game, which keeps those typed while it
    // starts again.
    if (state !== 'ended' && ended.contains(document.activeElement)) {
      document.getElementById('screen').focus({ preventScroll: true });
    }
  });
})();
