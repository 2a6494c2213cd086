"""Every sound the game names: effects made by synthesis, announcer lines
spoken by espeak-ng with the game's own cue texts, and the two music loops
(Ogg Vorbis through oggenc). Also writes the audio resource and effect tables
(Config/Audio/resources.ini and effects.ini) from the list below, so a name
and its file can never drift apart."""
import os
import subprocess
import tempfile

import music
from synth import (RATE, echo, envelope, fade_edges, gain, highpass, lowpass, mix, noise, normalise, note_hz,
                   read_wav, silence, tone, write_wav)

# --- effects ------------------------------------------------------------------------


def blip(f0, f1, seconds, shape="sine", level=0.5):
    return gain(envelope(tone(seconds, f0, f1, shape), 0.002, 1.0, 0.01, 4.0), level)


def ui_over():
    return blip(1500, 1800, 0.05, "triangle", 0.35)


def ui_out():
    return blip(1200, 1000, 0.04, "triangle", 0.25)


def ui_click():
    click = envelope(lowpass(noise(0.02, 3), 3000), 0.001, 1.0, 0.005, 6.0)
    return mix(gain(click, 0.5), blip(900, 600, 0.09, "square", 0.18), blip(1800, 1200, 0.06, "sine", 0.3))


def pouch_add():
    return mix(blip(660, 990, 0.08, "triangle", 0.5), blip(1320, 1320, 0.18, "sine", 0.35), offsets=[0.0, 0.06])


def pouch_full():
    buzz = lowpass(tone(0.22, 140, 110, "square"), 900)
    return gain(envelope(buzz, 0.004, 1.0, 0.03, 2.0), 0.45)


def bubble():
    return mix(blip(500, 1100, 0.08, "sine", 0.5), blip(1100, 1400, 0.05, "sine", 0.25), offsets=[0, 0.05])


def bubble_tutorial():
    return mix(blip(note_hz(3), note_hz(3), 0.25, "triangle", 0.4), blip(note_hz(10), note_hz(10), 0.35, "triangle",
                                                                           0.4), offsets=[0.0, 0.12])


def countdown_tick():
    return mix(blip(880, 880, 0.12, "square", 0.12), blip(1760, 1760, 0.1, "sine", 0.3))


def arpeggio(notes, step, length, shape="triangle", level=0.35, offset=0.0):
    parts, offsets = [], []
    for k, n in enumerate(notes):
        parts.append(gain(envelope(tone(length, note_hz(n), None, shape), 0.005, 1.0, 0.05, 2.5), level))
        offsets.append(offset + k * step)
    return mix(*parts, offsets=offsets)


def fanfare():
    lead = arpeggio([3, 7, 10, 15, 15], 0.12, 0.5, "square", 0.16)
    bells = arpeggio([15, 19, 22, 27], 0.12, 0.9, "sine", 0.3, 0.1)
    chord = mix(*[gain(envelope(tone(1.0, note_hz(n), None, "triangle"), 0.02, 1.0, 0.2, 2.0), 0.15)
                  for n in (3, 7, 10)], offsets=[0.5, 0.5, 0.5])
    return echo(mix(lead, bells, chord), 0.11, 0.3)


def defeat():
    lead = arpeggio([10, 6, 3, -2], 0.16, 0.45, "square", 0.14)
    low = gain(envelope(tone(1.0, note_hz(-14), note_hz(-16), "triangle"), 0.01, 1.0, 0.2, 1.5), 0.35)
    return mix(lead, low, offsets=[0.0, 0.5])


def jump(variant):
    f0, f1 = [(220, 660), (260, 780), (200, 720)][variant]
    body = envelope(tone(0.22, f0, f1, "triangle", vibrato=(0.03, 30)), 0.004, 1.0, 0.03, 2.5)
    air = envelope(lowpass(noise(0.18, 11 + variant), 2500), 0.02, 1.0, 0.04, 3.0)
    return mix(gain(body, 0.45), gain(air, 0.12))


def sparkle(seconds, notes, seed, level=0.3):
    parts, offs = [], []
    for k, n in enumerate(notes):
        parts.append(gain(envelope(tone(0.3, note_hz(n), None, "sine"), 0.002, 1.0, 0.05, 5.0), level))
        offs.append(k * seconds / max(1, len(notes)))
    shimmer = envelope(highpass(noise(seconds, seed), 4000), 0.05, 1.0, 0.1, 2.0)
    return mix(mix(*parts, offsets=offs), gain(shimmer, 0.06))


def spawn():
    rise = envelope(tone(0.6, 300, 1200, "sine", vibrato=(0.02, 12)), 0.05, None, 0.15)
    return mix(gain(rise, 0.3), sparkle(0.6, [12, 16, 19, 24, 28], 21, 0.22))


def poof(seconds, seed, cutoff):
    return envelope(lowpass(noise(seconds, seed), lambda t: cutoff * (1.0 - 0.8 * t)), 0.003, 1.0, 0.05, 3.0)


def death3d():
    fall = envelope(tone(0.5, 700, 180, "triangle"), 0.005, 1.0, 0.08, 2.0)
    return mix(gain(poof(0.4, 31, 2500), 0.5), gain(fall, 0.3))


def death_self():
    fall = envelope(tone(0.9, 520, 110, "square"), 0.005, 1.0, 0.1, 1.5)
    sad = arpeggio([-2, -5, -9], 0.18, 0.45, "triangle", 0.25, 0.25)
    return mix(gain(poof(0.5, 37, 1800), 0.5), gain(lowpass(fall, 1500), 0.25), sad)


def whistle():
    a = tone(0.55, 2300, 2250, "sine", vibrato=(0.035, 28))
    b = tone(0.55, 2760, 2700, "sine", vibrato=(0.035, 28))
    breath = highpass(noise(0.55, 41), 3000)
    return envelope(mix(gain(a, 0.35), gain(b, 0.2), gain(breath, 0.05)), 0.02, None, 0.06)


def whoosh(seconds, seed, f0, f1, level=0.6):
    return gain(envelope(lowpass(noise(seconds, seed), lambda t: f0 + (f1 - f0) * (4 * t * (1 - t))), 0.03, None,
                         0.08), level)


def thud(seconds, f0, f1, click_cut, seed, level=0.7):
    body = envelope(tone(seconds, f0, f1, "sine"), 0.001, 1.0, 0.02, 5.0)
    click = envelope(lowpass(noise(0.04, seed), click_cut), 0.001, 1.0, 0.01, 6.0)
    return gain(mix(gain(body, 0.8), gain(click, 0.5)), level)


def explosion():
    rumble = envelope(lowpass(noise(1.4, 51), lambda t: 1800 * (1 - t) + 120), 0.004, 1.0, 0.2, 2.6)
    boom = envelope(tone(1.0, 90, 35, "sine"), 0.002, 1.0, 0.2, 2.0)
    crackle = envelope(highpass(noise(0.5, 53), 2500), 0.001, 1.0, 0.05, 4.0)
    return mix(gain(rumble, 0.8), gain(boom, 0.7), gain(crackle, 0.2))


def bomb_spawn():
    hiss = envelope(highpass(noise(0.7, 61), 3500), 0.05, None, 0.1)
    ding = gain(envelope(tone(0.6, 1046, None, "sine"), 0.002, 1.0, 0.1, 3.0), 0.3)
    return mix(gain(hiss, 0.15), ding)


def chime(notes, step, length=1.0, level=0.3):
    parts, offs = [], []
    for k, n in enumerate(notes):
        f = note_hz(n)
        bell = mix(tone(length, f, None, "sine"), gain(tone(length, f * 2.76, None, "sine"), 0.3),
                   gain(tone(length, f * 5.4, None, "sine"), 0.1))
        parts.append(gain(envelope(bell, 0.002, 1.0, 0.1, 3.0), level))
        offs.append(k * step)
    return mix(*parts, offsets=offs)


def flag_cap3d():
    return echo(chime([15, 19, 22, 27], 0.09, 1.0, 0.28), 0.13, 0.3)


def flag_recover():
    return mix(chime([10, 15, 22], 0.08, 0.8, 0.3), gain(whoosh(0.4, 71, 600, 3000), 0.4))


def flag_auto_recover():
    return mix(chime([3, 10], 0.15, 0.9, 0.25), gain(whoosh(0.6, 73, 300, 1500), 0.3))


def flag_spawn():
    return sparkle(0.5, [15, 22, 27, 34], 77, 0.25)


def credits_jingle():
    melody = [3, 7, 10, 12, 10, 7, 15, 15]
    lead = arpeggio(melody, 0.2, 0.35, "triangle", 0.3)
    bass = arpeggio([-21, -21, -16, -16], 0.4, 0.4, "triangle", 0.35)
    return echo(mix(lead, bass), 0.2, 0.25)


# (effect name, file, recipe, positional, type, gain, preload)
EFFECTS = [
    ("UIMouseOver", "ui_over.wav", ui_over, 0, "ui", 0.8, 1),
    ("UIMouseOut", "ui_out.wav", ui_out, 0, "ui", 0.6, 1),
    ("UIMouseClick", "ui_click.wav", ui_click, 0, "ui", 1.0, 1),
    ("AddBlockToPouchUI", "pouch_add.wav", pouch_add, 0, "ui", 0.9, 1),
    ("AddBlockToFullPouch", "pouch_full.wav", pouch_full, 0, "ui", 0.9, 1),
    ("SpeechBubblePopup", "bubble.wav", bubble, 0, "ui", 0.8, 1),
    ("SpeechBubblePopupTutorial", "bubble_tutorial.wav", bubble_tutorial, 0, "ui", 0.9, 1),
    ("SpawnCountdown", "countdown.wav", countdown_tick, 0, "ui", 0.9, 1),
    ("FlagCapFriendly", "flag_cap_friendly.wav", fanfare, 0, "cue", 1.0, 0),
    ("FlagCapEnemy", "flag_cap_enemy.wav", defeat, 0, "cue", 1.0, 0),
    ("JumpSelf1", "jump1.wav", lambda: jump(0), 0, "event", 0.7, 1),
    ("JumpSelf2", "jump2.wav", lambda: jump(1), 0, "event", 0.7, 1),
    ("JumpSelf3", "jump3.wav", lambda: jump(2), 0, "event", 0.7, 1),
    ("Spawn", "spawn.wav", spawn, 1, "event", 0.9, 0),
    ("Death3D", "death.wav", death3d, 1, "high_event", 1.0, 0),
    ("DeathSelf", "death_self.wav", death_self, 0, "high_event", 1.0, 0),
    ("Whistle", "whistle.wav", whistle, 0, "high_event", 0.8, 0),
    ("ThrowBlock3D", "throw.wav", lambda: whoosh(0.32, 81, 400, 3200), 1, "event", 0.9, 1),
    ("CollisionSlow", "hit_slow.wav", lambda: thud(0.18, 180, 90, 1200, 91, 0.5), 1, "event", 0.7, 1),
    ("CollisionMed", "hit_medium.wav", lambda: thud(0.22, 160, 70, 2500, 93, 0.7), 1, "event", 0.85, 1),
    ("CollisionFast", "hit_fast.wav", lambda: thud(0.3, 140, 50, 5000, 95, 0.9), 1, "event", 1.0, 1),
    ("CollisionPlayer", "hit_player.wav", lambda: mix(thud(0.2, 300, 120, 2000, 97, 0.6),
                                                       blip(500, 260, 0.15, "triangle", 0.25)), 1, "event", 0.9, 1),
    ("Explosion", "explosion.wav", explosion, 1, "high_event", 1.0, 1),
    ("BombSpawn", "bomb_spawn.wav", bomb_spawn, 1, "high_event", 0.8, 0),
    ("FlagCap3D", "flag_capture.wav", flag_cap3d, 1, "high_event", 1.0, 0),
    ("FlagRecover3D", "flag_recover.wav", flag_recover, 1, "high_event", 0.9, 0),
    ("FlagAutoRecover3D", "flag_return.wav", flag_auto_recover, 1, "high_event", 0.9, 0),
    ("FlagSpawn3D", "flag_spawn.wav", flag_spawn, 1, "high_event", 0.8, 0),
    ("Credits", "credits.wav", credits_jingle, 0, "ui", 0.9, 0),
]

# --- voices --------------------------------------------------------------------------------

# (effect name, file, words, espeak voice, speed, pitch). Lines that announce a
# cue say the cue's own text.
VOICES = [
    ("DeathSelfVO", "vo_death1.wav", "He got you!", "en-us+announcer", 150, 45),
    ("DeathSelfVO2", "vo_death2.wav", "He got you!", "en-gb+m3", 140, 35),
    ("DeathSelfVO3", "vo_death3.wav", "He got you!", "en-us+f3", 155, 55),
    ("DeathSelfVO4", "vo_death4.wav", "He got you!", "en-us+Mr serious", 130, 30),
    ("KilledSomeoneVO", "vo_killed1.wav", "You got him!", "en-us+announcer", 160, 55),
    ("KilledSomeoneVO2", "vo_killed2.wav", "You got him!", "en-gb+m3", 165, 60),
    ("KilledSomeoneVO3", "vo_killed3.wav", "You got him!", "en-us+f3", 170, 65),
    ("BoomVO", "vo_boom1.wav", "Boom!", "en-us+announcer", 120, 40),
    ("BoomVO2", "vo_boom2.wav", "Ka-boom!", "en-gb+m3", 130, 45),
    ("CelebrateVO1", "vo_celebrate1.wav", "Yes!", "en-us+announcer", 150, 60),
    ("CelebrateVO2", "vo_celebrate2.wav", "Woo hoo!", "en-us+f3", 160, 70),
    ("CelebrateVO3", "vo_celebrate3.wav", "Well done!", "en-gb+m3", 150, 55),
    ("AngelFlagTaken", "vo_angel_flag_taken.wav", "Cloud Kid flag taken!", "en-us+announcer", 155, 50),
    ("DemonFlagTaken", "vo_demon_flag_taken.wav", "Fire Friend flag taken!", "en-us+announcer", 155, 50),
    ("AngelScore", "vo_angel_score.wav", "Vadid Ediz score!", "en-us+announcer", 150, 50),
    ("DemonScore", "vo_demon_score.wav", "Vize Vodidar score!", "en-us+announcer", 150, 50),
    ("Vumba1", "vo_vumba1.wav", "Vumba!", "en-us+announcer", 130, 45),
    ("Vumba2", "vo_vumba2.wav", "Vumba!", "en-us+f3", 140, 65),
]
VOICE_TYPE = {"Vumba1": "ui", "Vumba2": "ui"}


def speak(words, voice, speed, pitch):
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "line.wav")
        subprocess.run(["espeak-ng", "-v", voice, "-s", str(speed), "-p", str(pitch), "-w", path, words], check=True)
        sig, rate = read_wav(path)
    if rate != RATE:
        raise RuntimeError("espeak-ng spoke at %d Hz, expected %d" % (rate, RATE))
    # trim the silence round the words, warm the voice up a little and leave a short tail
    threshold = 0.01
    first = next((i for i, x in enumerate(sig) if abs(x) > threshold), 0)
    last = len(sig) - next((i for i, x in enumerate(reversed(sig)) if abs(x) > threshold), 0)
    sig = sig[max(0, first - 200):min(len(sig), last + 400)]
    body = highpass(sig, 120)
    sig = [a + 0.25 * b for a, b in zip(body, echo(body, 0.045, 0.25, 2))]
    return fade_edges(normalise(sig, 0.9), 0.01)


# --- music ---------------------------------------------------------------------------------

MUSIC = [
    ("MenuMusic", "menu_music.ogg", music.menu_loop, 0.55),
    ("Level1Music", "level_music.ogg", music.level_loop, 0.45),
]


def encode_ogg(sig, path):
    with tempfile.TemporaryDirectory() as work:
        wav = os.path.join(work, "music.wav")
        write_wav(wav, sig)
        subprocess.run(["oggenc", "--quiet", "--serial", "20261212", "--quality", "2", "--discard-comments",
                        "-o", path, wav], check=True)


# --- tables -------------------------------------------------------------------------------

def resource_name(file_name):
    return os.path.splitext(file_name)[0]


def table_rows():
    rows = []  # (effect, file, loop, positional, type, gain, preload)
    for name, file_name, _, positional, kind, level, preload in EFFECTS:
        rows.append((name, file_name, 0, positional, kind, level, preload))
    for name, file_name, *_ in VOICES:
        rows.append((name, file_name, 0, 0, VOICE_TYPE.get(name, "cue"), 1.0, 0))
    for name, file_name, _, level in MUSIC:
        rows.append((name, file_name, 1, 0, "music", level, 0))
    return rows


def resources_ini(rows):
    lines = ["# One section per sound file: filename (from the game folder) and type (wav or ogg).",
             "# WAV sounds load whole; Ogg Vorbis sounds stream from memory.",
             "# Written by tools/artgen/artgen.py with the sounds themselves: change it there.", ""]
    for _, file_name, *_ in rows:
        kind = "ogg" if file_name.endswith(".ogg") else "wav"
        lines += ["[%s]" % resource_name(file_name), "filename = Sounds/%s" % file_name, "type = %s" % kind, ""]
    return "\n".join(lines)


def effects_ini(rows):
    lines = ["# One section per named sound effect.",
             "#   resource:   a section of resources.ini",
             "#   loop, positional: 0 or 1",
             "#   type:       music, cue, ui, high_event, event or ambiance (highest priority first)",
             "#   gain:       1.0 when missing; preload: 0 when missing",
             "# Written by tools/artgen/artgen.py with the sounds themselves: change it there.", ""]
    for name, file_name, loop, positional, kind, level, preload in rows:
        lines += ["[%s]" % name, "resource = %s" % resource_name(file_name), "loop = %d" % loop,
                  "positional = %d" % positional, "type = %s" % kind]
        if level != 1.0:
            lines.append("gain = %g" % level)
        if preload:
            lines.append("preload = 1")
        lines.append("")
    return "\n".join(lines)


def write_all(folder, config_folder):
    for name, file_name, recipe, *_ in EFFECTS:
        write_wav(os.path.join(folder, file_name), fade_edges(normalise(recipe(), 0.85)))
    for name, file_name, words, voice, speed, pitch in VOICES:
        write_wav(os.path.join(folder, file_name), speak(words, voice, speed, pitch))
    for name, file_name, loop, _ in MUSIC:
        encode_ogg(loop(), os.path.join(folder, file_name))
    rows = table_rows()
    os.makedirs(config_folder, exist_ok=True)
    with open(os.path.join(config_folder, "resources.ini"), "w", newline="\n") as f:
        f.write(resources_ini(rows))
    with open(os.path.join(config_folder, "effects.ini"), "w", newline="\n") as f:
        f.write(effects_ini(rows))


__all__ = ["EFFECTS", "VOICES", "MUSIC", "write_all", "silence", "RATE"]
