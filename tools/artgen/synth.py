"""Sound synthesis on plain lists of floats (mono, RATE samples a second)."""
import math
import struct
import wave

RATE = 22050
TAU = 2 * math.pi


class Rand:
    """A small deterministic noise source (linear congruential)."""

    def __init__(self, seed):
        self.state = seed & 0x7FFFFFFF

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x3FFFFFFF - 1.0


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def tone(seconds, f0, f1=None, wave_shape="sine", vibrato=(0.0, 0.0), phase=0.0):
    """A tone sliding exponentially from f0 to f1 Hz."""
    f1 = f1 or f0
    n = int(seconds * RATE)
    out = [0.0] * n
    ph = phase
    depth, speed = vibrato
    for i in range(n):
        t = i / max(1, n - 1)
        f = f0 * (f1 / f0) ** t
        if depth:
            f *= 1.0 + depth * math.sin(TAU * speed * i / RATE)
        ph += f / RATE
        x = ph % 1.0
        if wave_shape == "sine":
            out[i] = math.sin(TAU * x)
        elif wave_shape == "square":
            out[i] = 1.0 if x < 0.5 else -1.0
        elif wave_shape == "triangle":
            out[i] = 4.0 * abs(x - 0.5) - 1.0
        else:  # saw
            out[i] = 2.0 * x - 1.0
    return out


def noise(seconds, seed):
    r = Rand(seed)
    return [r.next() for _ in range(int(seconds * RATE))]


def envelope(sig, attack=0.005, decay=None, release=0.02, curve=3.0):
    """Shapes sig: a short attack, then an exponential decay over the whole
    length (decay None keeps it flat), and a release at the end."""
    n = len(sig)
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    out = [0.0] * n
    for i in range(n):
        g = 1.0
        if i < a:
            g = i / a
        if decay is not None:
            g *= math.exp(-curve * i / max(1, n) * decay)
        if i > n - r:
            g *= (n - i) / r
        out[i] = sig[i] * g
    return out


def lowpass(sig, cutoff):
    """One-pole low-pass; cutoff in Hz, or a function of the progress 0..1."""
    out = [0.0] * len(sig)
    y = 0.0
    n = len(sig)
    for i, x in enumerate(sig):
        c = cutoff(i / max(1, n)) if callable(cutoff) else cutoff
        k = 1.0 - math.exp(-TAU * c / RATE)
        y += k * (x - y)
        out[i] = y
    return out


def highpass(sig, cutoff):
    low = lowpass(sig, cutoff)
    return [a - b for a, b in zip(sig, low)]


def gain(sig, g):
    return [x * g for x in sig]


def mix(*parts, offsets=None):
    offsets = offsets or [0.0] * len(parts)
    length = max(int(o * RATE) + len(p) for p, o in zip(parts, offsets))
    out = [0.0] * length
    for p, o in zip(parts, offsets):
        start = int(o * RATE)
        for i, x in enumerate(p):
            out[start + i] += x
    return out


def echo(sig, delay, feedback, taps=3):
    out = list(sig) + [0.0] * int(delay * RATE * taps)
    d = int(delay * RATE)
    for t in range(1, taps + 1):
        g = feedback ** t
        for i, x in enumerate(sig):
            out[i + d * t] += x * g
    return out


def normalise(sig, peak=0.85):
    top = max((abs(x) for x in sig), default=0.0)
    if top <= 0.0:
        return sig
    return [x * peak / top for x in sig]


def fade_edges(sig, seconds=0.004):
    n = min(len(sig) // 2, int(seconds * RATE))
    out = list(sig)
    for i in range(n):
        out[i] *= i / n
        out[-1 - i] *= i / n
    return out


def note_hz(semitones_from_a4):
    return 440.0 * 2 ** (semitones_from_a4 / 12.0)


def write_wav(path, sig, rate=RATE):
    data = bytearray()
    for x in sig:
        v = int(round(max(-1.0, min(1.0, x)) * 32767))
        data += struct.pack("<h", v)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(data))


def read_wav(path):
    with wave.open(path, "rb") as w:
        frames = w.readframes(w.getnframes())
        rate = w.getframerate()
        width = w.getsampwidth()
        channels = w.getnchannels()
    assert width == 2 and channels == 1
    values = struct.unpack("<%dh" % (len(frames) // 2), frames)
    return [v / 32768.0 for v in values], rate
