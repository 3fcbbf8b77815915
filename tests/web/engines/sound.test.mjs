// The sound in the engine, heard through a sound device of the test's own (PulseAudio's null
// sink, recorded) and with none: the start picture's gesture starts the name screen's tune,
// heard whole from its first note, also when the device is slow to start; muted, nothing is
// heard; the game keeps its own time where the device never starts, and its pauses keep
// their length when the device takes a second of samples at once.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { headlessFrame, nameScreen } from '../harness.mjs';
import { engine, waitForPicture, withEngine } from '../engines.mjs';
import { rate, soundingSamples, soundsIn, withSoundDevice } from '../sound_device.mjs';

// The name screen's tune, "MB O3 T255 L4 G2 E F F D2 O2 L8GABO3C": two half notes, three
// quarters and four eighths at 255 quarters a minute, each sounding 7/8 of its length.
const tuneSounding = rate * (7 / 8) * (240 / 255) * (2 / 2 + 3 / 4 + 4 / 8);
const firstNote = (rate * (7 / 8) * (240 / 255)) / 2;
const firstNoteLength = (firstNote * 8) / 7;

const pause = (ms) => new Promise((done) => setTimeout(done, ms));

// The tune recorded from the start picture's gesture on: its sounding samples, and those of
// its first note's length from the first sound on (a loaded machine may starve the device
// for a moment, cutting a note in two). `before` runs in the page first.
async function tuneHeard(sound, before = () => {}) {
  return withEngine(
    async ({ page }) => {
      await page.evaluate(before);
      const recording = await sound.record();
      await page.click('#screen');
      await waitForPicture(page, nameScreen(), 'the name screen');
      await pause(4500);
      const samples = await recording.stop();
      const sounds = soundsIn(samples);
      const start = sounds.length ? sounds[0][0] : 0;
      const first = sounds.reduce(
        (sum, [from, to]) => sum + Math.max(0, Math.min(to, start + firstNoteLength) - from),
        0,
      );
      return {
        sounding: soundingSamples(samples),
        first,
        sounds: JSON.stringify(sounds.slice(0, 4)),
      };
    },
    { launch: { sound } },
  );
}

// A device that starts 2 s after it was asked, as Firefox's may: the context made
// suspended, and each resume answered 2 s late.
function slowDevice() {
  const Made = window.AudioContext || window.webkitAudioContext;
  const resume = Made.prototype.resume;
  window.AudioContext = class extends Made {
    constructor(options) {
      super(options);
      this.suspend();
    }

    resume() {
      return new Promise((later) => setTimeout(later, 2000)).then(() => resume.call(this));
    }
  };
}

// A device that never starts: every resume unanswered.
function deadDevice() {
  const Made = window.AudioContext || window.webkitAudioContext;
  window.AudioContext = class extends Made {
    constructor(options) {
      super(options);
      this.suspend();
    }

    resume() {
      return new Promise(() => {});
    }
  };
}

test(
  `the tune heard whole from the gesture on, and muted nothing, in ${engine}`,
  { timeout: 280000 },
  async () => {
    await withSoundDevice(async (sound) => {
      for (const [what, before] of [
        ['at once', () => {}],
        ['from a device slow to start', slowDevice],
      ]) {
        const heard = await tuneHeard(sound, before);
        // A loaded machine may starve the device for a moment: 90 % of the tune, and half of
        // its first note in that note's time.
        assert.ok(
          heard.first >= 0.5 * firstNote,
          `${what}: the first note ${heard.first} samples of ${firstNote}, the sounds from ${heard.sounds}`,
        );
        assert.ok(
          heard.sounding >= 0.9 * tuneSounding && heard.sounding <= 1.1 * tuneSounding,
          `${what}: ${heard.sounding} samples sounding of ${tuneSounding}`,
        );
      }
      const muted = await tuneHeard(sound, () => document.getElementById('mute').click());
      assert.equal(muted.sounding, 0, 'muted, the tune is silent');
    });
  },
);

// No sound at all: the page has no context to make, and the game runs on its own clock.
function noSound() {
  delete window.AudioContext;
  delete window.webkitAudioContext;
}

test(
  `the game keeps its time with no sound device, and with one that never starts, in ${engine}`,
  { timeout: 280000 },
  async () => {
    const own = await titleSeconds({}, { before: noSound });
    for (const [what, before] of [
      ['no sound device', () => {}],
      ['a device that never starts', deadDevice],
    ]) {
      const seconds = await titleSeconds({}, { before });
      assert.ok(
        seconds <= own + 1.5,
        `${what}: the title fell in ${seconds} s, ${own} s without sound`,
      );
    }
  },
);

// A device that takes a second of samples within a moment, four times a second, as
// WebKit's does after a stall.
function greedyDevice() {
  setInterval(() => {
    for (let block = 0; block < 47; ++block) window._hangman_render_audio(1024);
  }, 250);
}

// Seconds from the name's Enter to the menu, the falling title between, as the page's clock
// has them, once the name screen's tune is over; `before` runs in the page before the
// start picture's gesture.
async function titleSeconds(launch, { before = () => {} }) {
  return withEngine(
    async ({ page }) => {
      await page.evaluate(before);
      await page.click('#screen');
      await waitForPicture(page, nameScreen(), 'the name screen');
      await pause(3500);
      await page.typeKeys('Ann');
      await page.evaluate(() => {
        window.timed = {};
        document.addEventListener(
          'keydown',
          (event) => {
            if (event.key === 'Enter') window.timed.enter = performance.now();
          },
          { capture: true, once: true },
        );
        document.addEventListener('hangman-text', () => {
          const label = document.getElementById('screen').getAttribute('aria-label');
          if (label === 'Main menu' && !window.timed.menu) window.timed.menu = performance.now();
        });
      });
      await page.typeKeys('\rxy');
      await waitForPicture(page, headlessFrame('Ann\rxy'), 'the menu', 60);
      const { enter, menu } = await page.evaluate(() => window.timed);
      return (menu - enter) / 1000;
    },
    { launch },
  );
}

// Seconds from the Enter of a word in the editor, which the storage refuses, to the fatal
// report's wait for its key: the report's pause between, 200,000 counts, 5/3 s of the game's
// time. `during` runs in the page once the name screen's tune is over.
async function reportPauseSeconds(launch, during) {
  return withEngine(
    async ({ page }) => {
      await page.click('#screen');
      await waitForPicture(page, nameScreen(), 'the name screen');
      await pause(3500);
      await page.evaluate(during);
      const toEditor = 'Ann\rxyf';
      await page.typeKeys(toEditor);
      await waitForPicture(page, headlessFrame(toEditor), 'the editor', 60);
      await page.typeKeys('kite');
      await page.evaluate(() => {
        window.timed = {};
        Module.hangmanStorage.write = async () => {
          throw new DOMException('refused', 'QuotaExceededError');
        };
        document.addEventListener(
          'keydown',
          (event) => {
            if (event.key === 'Enter') window.timed.enter = performance.now();
          },
          { capture: true, once: true },
        );
        document.addEventListener('hangman-text', (event) => {
          if (event.detail.some((row) => row.includes('Hit any key to return to system'))) {
            window.timed.report = performance.now();
          }
        });
      });
      await page.typeKeys('\r');
      await page.waitFor(() => window.timed.report !== undefined, null, 'the report', 60);
      const { enter, report } = await page.evaluate(() => window.timed);
      return (report - enter) / 1000;
    },
    { launch },
  );
}

test(
  `the pauses keep their length when the device takes a second at once, in ${engine}`,
  { timeout: 280000 },
  async () => {
    await withSoundDevice(async (sound) => {
      const seconds = await reportPauseSeconds({ sound }, greedyDevice);
      // The device may take its samples up to 0.25 s ahead of the game's clock; a machine's
      // load only makes the pause longer. A clock led by the device ends it after 0.4 s.
      assert.ok(seconds >= 5 / 3 - 0.35, `the report's pause of 5/3 s lasted ${seconds} s`);
    });
  },
);
