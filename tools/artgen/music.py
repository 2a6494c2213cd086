"""The two music loops: a calm one for the menus and a lively one for play.
Both are rendered into a buffer of exactly one loop; whatever rings past the
end wraps round to the start, so the loop plays on without a seam."""
import math

from synth import RATE, Rand, envelope, highpass, lowpass, normalise, note_hz, tone, noise

MAJOR = [0, 4, 7]
MINOR = [0, 3, 7]


class Loop:
    def __init__(self, bpm, bars):
        self.beat = 60.0 / bpm
        self.length = int(round(bars * 4 * self.beat * RATE))
        self.buf = [0.0] * self.length

    def add(self, sig, at_beat, level):
        start = int(round(at_beat * self.beat * RATE))
        n = self.length
        for i, x in enumerate(sig):
            self.buf[(start + i) % n] += x * level

    def note(self, semis, at_beat, beats, shape, level, attack=0.01, decay=1.5, cutoff=None):
        sig = tone(beats * self.beat, note_hz(semis), None, shape)
        if cutoff:
            sig = lowpass(sig, cutoff)
        self.add(envelope(sig, attack, decay, 0.05, 2.0), at_beat, level)


def drums(loop, beats, pattern, level=1.0, seed=5):
    kick = envelope(tone(0.25, 130, 40, "sine"), 0.001, 1.0, 0.02, 5.0)
    snare = [a * 0.6 + b * 0.4 for a, b in zip(envelope(highpass(noise(0.18, seed), 1200), 0.001, 1.0, 0.02, 6.0),
                                                envelope(tone(0.18, 220, 180, "triangle"), 0.001, 1.0, 0.02, 6.0))]
    hat = envelope(highpass(noise(0.05, seed + 1), 6000), 0.001, 1.0, 0.01, 8.0)
    for b in range(beats):
        for step, char in enumerate(pattern[b % (len(pattern))]):
            at = b + step / 4.0
            if char == "k":
                loop.add(kick, at, 0.9 * level)
            elif char == "s":
                loop.add(snare, at, 0.45 * level)
            elif char == "h":
                loop.add(hat, at, 0.18 * level)


def melody(loop, chords, beats_per_chord, rnd, octave, shape, level, density):
    """A walk over the chord tones and the pentatonic steps between them."""
    beat = 0.0
    prev = 0
    for root, quality in chords:
        tones = [root + o for o in quality] + [root + 12 + o for o in quality]
        end = beat + beats_per_chord
        while beat < end - 1e-6:
            length = 0.5 if (rnd.next() + 1.0) / 2.0 < density else 1.0
            idx = max(0, min(len(tones) - 1, prev + int(round(rnd.next() * 1.6))))
            prev = idx
            if (rnd.next() + 1.0) / 2.0 > 0.15:
                loop.note(tones[idx] + octave, beat, length * 0.95, shape, level, 0.005, 2.5, 3500)
            beat += length


def menu_loop():
    loop = Loop(96, 8)
    chords = [(-9, MAJOR), (-12, MINOR), (-4, MAJOR), (-2, MAJOR)]
    for k, (root, quality) in enumerate(chords):
        at = k * 8
        for o in quality:
            loop.note(root + o, at, 8, "triangle", 0.16, 0.4, 0.4)
            loop.note(root + o + 12, at, 8, "sine", 0.07, 0.6, 0.3)
        for b in range(8):
            loop.note(root - 24, at + b, 0.9, "triangle", 0.35, 0.01, 2.0, 600)
        for b in range(16):  # a soft arpeggio in eighths
            loop.note(root + quality[b % 3] + 12 * (1 + (b // 3) % 2), at + b / 2.0, 0.45, "sine", 0.1, 0.005, 3.0)
    melody(loop, chords, 8, Rand(1234), 12, "triangle", 0.16, 0.3)
    drums(loop, 32, ["k...", "..h.", "k.h.", "..h."], 0.5)
    return normalise(lowpass(loop.buf, 6000), 0.8)


def level_loop():
    loop = Loop(128, 16)
    chords = [(-12, MINOR), (-4, MAJOR), (-9, MAJOR), (-2, MAJOR)] * 2
    for k, (root, quality) in enumerate(chords):
        at = k * 8
        for o in quality:
            loop.note(root + o, at, 8, "saw", 0.05, 0.1, 0.6, 1500)
        for b in range(16):  # driving bass in eighths
            semis = root - 24 + (12 if b % 4 == 3 else 0)
            loop.note(semis, at + b / 2.0, 0.45, "square", 0.16, 0.005, 3.0, 700)
        for b in range(16):
            loop.note(root + quality[b % 3] + 12, at + b / 2.0, 0.3, "square", 0.05, 0.003, 4.0, 2500)
    melody(loop, chords[4:], 8, Rand(4321), 12, "triangle", 0.2, 0.5)
    drums(loop, 64, ["k.h.", "s.h.", "k.hk", "s.hh"], 0.8)
    return normalise(loop.buf, 0.8)


__all__ = ["menu_loop", "level_loop", "math"]
