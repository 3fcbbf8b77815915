#pragma once
// The tone speaker: strings of the music notation and single tones go through one
// first-in, first-out queue of at most 38 waiting entries and sound in the background.

#include <string>

// Appends the notes of the music string to the queue. In background mode ("MB") returns once
// the last note is queued; in foreground mode ("MF", the start) once the sound has finished.
// The music state (mode, octave, tempo, length, articulation) carries over between strings.
// An unknown command ends the program with "Illegal function call".
void playMusic(const std::string& music);
// A tone of frequencyHz (37 to 32767) for durationTicks clock ticks of 1/18.2 s. In
// foreground mode waits first for earlier sound to end; never waits for the tone itself.
void playTone(int frequencyHz, double durationTicks);
