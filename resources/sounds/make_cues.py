#!/usr/bin/env python3
"""Writes the app's four sound cues as 16-bit mono WAV files beside this script.

Each cue is a few soft bell-like partials with a quick attack and an exponential decay:
  tick        one short high click-bell (navigation, small confirmations)
  scan_start  two notes rising a fourth (a scan begins)
  scan_done   three notes of a major arpeggio (a scan ends)
  clean       a bright five-note run with a shimmer on top (something was freed)

Only the standard library is used, and the output is the same on every run.
"""
import math
import os
import struct
import wave

RATE = 44100


def bell(freq, start, length, gain, decay):
    """One note: a sine with two quieter overtones, a 4 ms attack and an exponential decay."""
    def sample(t):
        local = t - start
        if local < 0 or local > length:
            return 0.0
        attack = min(1.0, local / 0.004)
        # A short raised-cosine tail so that the note never ends on a click.
        tail = min(1.0, (length - local) / 0.02)
        env = attack * tail * math.exp(-local * decay)
        tone = (math.sin(2 * math.pi * freq * local)
                + 0.35 * math.sin(2 * math.pi * freq * 2.0 * local)
                + 0.12 * math.sin(2 * math.pi * freq * 3.01 * local))
        return gain * env * tone / 1.47
    return sample


def render(name, notes, seconds):
    count = int(RATE * seconds)
    frames = bytearray()
    for i in range(count):
        t = i / RATE
        value = sum(note(t) for note in notes)
        value = max(-1.0, min(1.0, value))
        frames += struct.pack('<h', int(round(value * 32000)))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), name + '.wav')
    with wave.open(path, 'wb') as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))


def note(semitones_from_a4):
    return 440.0 * 2 ** (semitones_from_a4 / 12.0)


def main():
    render('tick', [bell(note(19), 0.0, 0.06, 0.55, 60.0)], 0.07)
    render('scan_start', [
        bell(note(3), 0.0, 0.30, 0.45, 9.0),    # C5
        bell(note(8), 0.09, 0.32, 0.45, 9.0),   # F5
    ], 0.42)
    render('scan_done', [
        bell(note(3), 0.0, 0.35, 0.40, 8.0),    # C5
        bell(note(7), 0.08, 0.35, 0.40, 8.0),   # E5
        bell(note(10), 0.16, 0.45, 0.45, 6.5),  # G5
    ], 0.62)
    render('clean', [
        bell(note(10), 0.00, 0.30, 0.30, 9.0),  # G5
        bell(note(14), 0.06, 0.30, 0.30, 9.0),  # B5
        bell(note(17), 0.12, 0.30, 0.30, 9.0),  # D6
        bell(note(22), 0.18, 0.55, 0.38, 5.5),  # G6
        bell(note(29), 0.26, 0.50, 0.14, 6.0),  # D7, the shimmer
    ], 0.80)


if __name__ == '__main__':
    main()
