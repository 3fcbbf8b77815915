// The page with the keyboard alone: the canvas has the focus from the start and keeps every
// key of the game while it has it, Tab included; Ctrl+. (a key that gives the game nothing)
// moves the focus from the game to the page's first control and back, and Tab goes round
// the controls to the game again. A button clicked or tapped gives the keys back to the
// game; one pressed from the keyboard keeps them for the next control.
'use strict';

(function () {
  const screen = document.getElementById('screen');

  // The first control after the canvas that Tab would reach.
  function firstControl() {
    return Array.from(
      document.querySelectorAll('a[href], button, input, select, textarea, [tabindex]'),
    ).find(
      (element) =>
        element !== screen &&
        element.tabIndex >= 0 &&
        !element.disabled &&
        element.getClientRects().length > 0 &&
        screen.compareDocumentPosition(element) & Node.DOCUMENT_POSITION_FOLLOWING,
    );
  }

  document.addEventListener('keydown', (event) => {
    if (!event.ctrlKey || event.altKey || event.metaKey) return;
    if (event.key !== '.' && event.code !== 'Period') return;
    const inGame = event.target === screen || event.target === document.body;
    const next = inGame ? firstControl() : screen;
    if (!next) return;
    event.preventDefault();
    next.focus();
  });

  // A click of the keyboard's (Enter or Space on the button) counts no clicks. A button
  // that moved the focus on by itself (to the system keyboard's input) is left to it.
  document.addEventListener('click', (event) => {
    const control = event.target.closest && event.target.closest('button');
    if (!control || event.detail === 0) return;
    if (document.activeElement === control || document.activeElement === document.body) {
      screen.focus({ preventScroll: true });
    }
  });

  screen.focus();
})();
