#!/usr/bin/env python3
"""Generates the game's small sounds: WAV effects with the standard library and
Ogg Vorbis music through OggTone.cpp (built with g++ against libvorbisenc).

Run from the repository root: tools/audio/make_sounds.py
"""
import math
import os
import struct
import subprocess
import tempfile
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SOUNDS = os.path.join(ROOT, "Sounds")


def write_wav(name, seconds, from_hz, to_hz, rate=22050, gain=0.5, noise=0.0):
    frames = int(seconds * rate)
    data = bytearray()
    phase = 0.0
    seed = 12345
    for i in range(frames):
        t = i / frames
        phase += 2 * math.pi * (from_hz + (to_hz - from_hz) * t) / rate
        envelope = min(1.0, t * 40.0, (1.0 - t) * 8.0)
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        hiss = (seed / 0x7FFFFFFF * 2.0 - 1.0) * noise
        value = gain * envelope * ((1.0 - noise) * math.sin(phase) + hiss)
        data += struct.pack("<h", int(max(-1.0, min(1.0, value)) * 32767))
    with wave.open(os.path.join(SOUNDS, name), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(data))


def write_oggs(specs):
    with tempfile.TemporaryDirectory() as work:
        tool = os.path.join(work, "oggtone")
        subprocess.run(["g++", "-O2", "-o", tool, os.path.join(ROOT, "tools", "audio", "OggTone.cpp"),
                        "-lvorbisenc", "-lvorbis", "-logg", "-lm"], check=True)
        for name, channels, rate, seconds, from_hz, to_hz, gain in specs:
            subprocess.run([tool, os.path.join(SOUNDS, name), str(channels), str(rate), str(seconds),
                            str(from_hz), str(to_hz), str(gain)], check=True)


def main():
    os.makedirs(SOUNDS, exist_ok=True)
    write_wav("ui_over.wav", 0.05, 1200, 1400, gain=0.3)
    write_wav("ui_click.wav", 0.08, 900, 500, gain=0.4)
    write_wav("pickup.wav", 0.12, 500, 900, gain=0.4)
    write_wav("jump.wav", 0.15, 300, 700, gain=0.4)
    write_wav("throw.wav", 0.2, 700, 250, gain=0.4, noise=0.3)
    write_wav("hit.wav", 0.1, 180, 90, gain=0.5, noise=0.6)
    write_wav("explosion.wav", 0.5, 120, 40, gain=0.6, noise=0.8)
    write_wav("whistle.wav", 0.3, 1800, 2300, gain=0.3)
    write_wav("popup.wav", 0.1, 700, 1000, gain=0.3)
    write_wav("cue.wav", 0.25, 600, 900, gain=0.4)
    write_oggs([
        ("menu_music.ogg", 1, 22050, 3.0, 220, 330, 0.3),
        ("level_music.ogg", 2, 22050, 3.0, 165, 247, 0.3),
    ])


if __name__ == "__main__":
    main()
