// A sound device of the test's own: Debian's PulseAudio with a null sink, in a runtime folder
// of its own, started and ended by the test. What the engines play into it is recorded from
// the sink's monitor (parec) and read back as 16-bit samples at 48 kHz.

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { temporaryDirectory } from './harness.mjs';

export const rate = 48000;

function waitForFile(file, seconds) {
  const end = Date.now() + seconds * 1000;
  return new Promise((found, failed) => {
    const look = () => {
      if (fs.existsSync(file)) return found();
      if (Date.now() > end) return failed(new Error(`PulseAudio made no ${file}`));
      setTimeout(look, 20);
    };
    look();
  });
}

function ended(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((done) => {
    child.on('exit', () => done());
    child.kill();
  });
}

// Starts the server; resolves with { server, record(), stop() }. record() starts a
// recording of the sink and resolves once it is under way with its stop(), which resolves
// with its samples (an Int16Array).
export async function startSoundDevice() {
  const folder = temporaryDirectory('pulse');
  const socket = path.join(folder, 'native');
  const env = {
    ...process.env,
    HOME: folder,
    XDG_RUNTIME_DIR: folder,
    PULSE_RUNTIME_PATH: folder,
    XDG_CONFIG_HOME: folder,
  };
  const daemon = spawn(
    'pulseaudio',
    [
      '--daemonize=no',
      '--exit-idle-time=-1',
      '--disallow-exit',
      '--disable-shm',
      '-n',
      '--log-target=stderr',
      '--log-level=error',
      '--load=module-null-sink sink_name=hangman rate=48000 channels=2',
      `--load=module-native-protocol-unix socket=${socket} auth-anonymous=1`,
      '--load=module-always-sink',
    ],
    { env, stdio: ['ignore', 'ignore', 'pipe'] },
  );
  let said = '';
  daemon.stderr.on('data', (data) => {
    said += data;
  });
  try {
    await waitForFile(socket, 10);
  } catch (error) {
    await ended(daemon);
    throw new Error(`${error.message}: ${said}`);
  }
  const server = `unix:${socket}`;
  return {
    server,
    async record() {
      const file = path.join(folder, `recording-${Date.now()}.raw`);
      const out = fs.openSync(file, 'w');
      const recorder = spawn(
        'parec',
        [
          '--server',
          server,
          '--device',
          'hangman.monitor',
          '--format=s16le',
          `--rate=${rate}`,
          '--channels=1',
          '--raw',
          '--latency-msec=20',
        ],
        { env, stdio: ['ignore', out, 'ignore'] },
      );
      const end = Date.now() + 10000;
      while (fs.statSync(file).size < rate / 10) {
        if (Date.now() > end) throw new Error('parec records nothing');
        await new Promise((later) => setTimeout(later, 10));
      }
      return {
        async stop() {
          await ended(recorder);
          fs.closeSync(out);
          const bytes = fs.readFileSync(file);
          return new Int16Array(bytes.buffer, bytes.byteOffset, bytes.length >> 1);
        },
      };
    },
    stop: () => ended(daemon),
  };
}

// Runs use(device) with a sound device of its own, ended after however `use` ends.
export async function withSoundDevice(use) {
  const device = await startSoundDevice();
  try {
    return await use(device);
  } finally {
    await device.stop();
  }
}

// The stretches of sound in a recording, in samples: [start, end) for each run of 5 ms
// blocks that are not silent, those less than 20 ms apart joined.
export function soundsIn(samples) {
  const block = rate / 200;
  const sounds = [];
  for (let at = 0; at + block <= samples.length; at += block) {
    let loud = false;
    for (let i = at; i < at + block && !loud; ++i) loud = Math.abs(samples[i]) > 300;
    if (!loud) continue;
    const last = sounds[sounds.length - 1];
    if (last && at - last[1] < rate / 50) last[1] = at + block;
    else sounds.push([at, at + block]);
  }
  return sounds;
}

// The samples of the recording in which something sounds, by 5 ms blocks.
export function soundingSamples(samples) {
  const block = rate / 200;
  let sounding = 0;
  for (let at = 0; at + block <= samples.length; at += block) {
    if (samples.subarray(at, at + block).some((sample) => Math.abs(sample) > 300))
      sounding += block;
  }
  return sounding;
}
