"""Sound effects, voices and the background music, written as MP3."""

import os
import random
import struct
import subprocess

from .sources import SOUNDFONT

RATE = 44100
# The praises' words, in every language, are in translations.SPOKEN.


def run(cmd):
    # sox runs with -R (fixed seed) and -D (no dither), so its output repeats exactly
    subprocess.run(cmd, check=True, capture_output=True)


def mp3(wav, out, bitrate=96, mono=True):
    # no tags and no replay gain analysis, so the same sound gives the same bytes
    run(["lame", "--quiet", "--noreplaygain", "-b", str(bitrate), "-m", "m" if mono else "j",
         wav, out])


def effect(src, out, pad=(0.02, 0.08)):
    """An effect in the common sample format, levelled to the effects' loudness, as MP3."""
    from . import loudness
    import numpy as np
    x, _ = loudness.read(src, RATE)
    x = np.concatenate((np.zeros(int(pad[0] * RATE)), x, np.zeros(int(pad[1] * RATE))))
    x = loudness.levelled(x, RATE, loudness.EFFECT_LUFS, loudness.PEAK_CEILING - 0.5)
    loudness.write_mp3(x, RATE, src[:-4] + ".even.wav", out, loudness.EFFECT_LUFS, ["-b", "96", "-m", "m"])


def chime(path):
    """The found-chime: two quick bright notes, the second ringing out and gone within
    0.3 s, so the praise said after it is heard clearly."""
    from . import loudness
    import numpy as np
    out = np.zeros(int(0.34 * RATE))
    for start, freq, decay in ((0.0, 1568.0, 0.035), (0.06, 2093.0, 0.05)):
        t = np.arange(int(0.28 * RATE)) / RATE
        ring = np.sin(2 * np.pi * freq * t) + 0.25 * np.sin(2 * np.pi * 2 * freq * t)
        shape = np.minimum(1.0, t / 0.003) * np.exp(-t / decay)
        i = int(start * RATE)
        out[i:i + len(t)] += (ring * shape)[:len(out) - i]
    loudness.write(out / np.max(np.abs(out)) * 0.5, RATE, path)


def tone(tmp, name, seconds, wave, freq, fade_out=None, extra=()):
    path = os.path.join(tmp, name)
    fo = fade_out if fade_out is not None else seconds * 0.8
    run(["sox", "-R", "-D", "-n", "-r", str(RATE), "-c", "1", "-b", "16", path, "synth", str(seconds), wave,
         str(freq), "fade", "h", "0.004", str(seconds), str(fo), *extra])
    return path


def make_effects(tmp, out):
    # soft tap: a short rounded blip
    tap = tone(tmp, "tap_raw.wav", 0.09, "sine", 880, 0.08, ("gain", "-6"))
    run(["sox", "-R", "-D", tap, os.path.join(tmp, "tap_lp.wav"), "lowpass", "2500"])
    effect(os.path.join(tmp, "tap_lp.wav"), os.path.join(out, "Tap Button.mp3"), (0.0, 0.05))
    chime(os.path.join(tmp, "chime_raw.wav"))
    effect(os.path.join(tmp, "chime_raw.wav"), os.path.join(out, "ObjectTap.mp3"), (0.0, 0.04))
    # gentle wrong: two soft falling notes
    w1 = tone(tmp, "w1.wav", 0.16, "triangle", 392, 0.12)
    w2 = tone(tmp, "w2.wav", 0.32, "triangle", 311, 0.3)
    run(["sox", "-R", "-D", w1, w2, os.path.join(tmp, "wrong_cat.wav"), "lowpass", "1800"])
    effect(os.path.join(tmp, "wrong_cat.wav"), os.path.join(out, "wrong.mp3"))


def make_voices(tmp, out):
    # The English praises are said by the voice that says the English names
    # (languages.py), so a child hears one voice per language.
    from . import languages
    languages.make_language(("en-praises", None, tmp, out))


# --- music -------------------------------------------------------------------

TICKS = 480          # per beat
BPM = 120
BARS = 16            # 16 bars of 4/4 at 120 bpm = 32 s


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, (n & 0x7F) | 0x80)
        n >>= 7
    return bytes(out)


def midi_file(events, path):
    """Format-0 MIDI from (tick, bytes) events."""
    events = sorted(events, key=lambda e: (e[0], e[1][0] & 0xF0 != 0x80))
    data = bytearray()
    data += vlq(0) + b"\xff\x51\x03" + struct.pack(">I", 60000000 // BPM)[1:]
    now = 0
    for t, msg in events:
        data += vlq(t - now) + msg
        now = t
    data += vlq(0) + b"\xff\x2f\x00"
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS))
        f.write(b"MTrk" + struct.pack(">I", len(data)) + data)


def note(events, ch, t, dur, key, vel):
    events.append((t, bytes([0x90 | ch, key, vel])))
    events.append((t + dur, bytes([0x80 | ch, key, 0])))


def compose(path):
    rng = random.Random(42)
    ev = []
    for ch, prog in ((0, 12), (1, 32), (2, 0)):   # marimba, bass, soft piano chords
        ev.append((0, bytes([0xC0 | ch, prog])))
    ev.append((0, bytes([0xB0 | 2, 7, 58])))     # chords quieter
    ev.append((0, bytes([0xB0 | 0, 7, 100])))
    chords = [(60, 64, 67), (57, 60, 64), (53, 57, 60), (55, 59, 62)]   # C Am F G
    scale = [60, 62, 64, 67, 69, 72, 74, 76]
    bar = 4 * TICKS
    pos = 3
    for b in range(BARS):
        root = chords[b % 4]
        t0 = b * bar
        for k in range(4):            # bass on every beat
            key = root[0] - 24 + (7 if k % 2 else 0)
            note(ev, 1, t0 + k * TICKS, TICKS - 40, key, 88)
        for k in (0, 2):              # chord on beats 1 and 3
            for key in root:
                note(ev, 2, t0 + k * TICKS, 2 * TICKS - 60, key, 52)
        # melody: a gentle walk on the pentatonic scale, phrase repeats every 4 bars
        phrase_rng = random.Random(100 + (b % 8))
        t = t0
        while t < t0 + bar:
            dur = phrase_rng.choice([TICKS // 2, TICKS // 2, TICKS])
            pos = max(0, min(len(scale) - 1, pos + phrase_rng.choice([-2, -1, 1, 1, 2])))
            if phrase_rng.random() > 0.15:
                note(ev, 0, t, dur - 30, scale[pos] + 12, 90 + rng.randint(-6, 6))
            t += dur
    midi_file(ev, path)


def make_music(tmp, out):
    mid = os.path.join(tmp, "music.mid")
    compose(mid)
    raw = os.path.join(tmp, "music_raw.wav")
    run(["fluidsynth", "-ni", "-q", "-g", "0.7", "-r", str(RATE), "-F", raw, SOUNDFONT, mid])
    length = BARS * 4 * 60 / BPM
    wav = os.path.join(tmp, "music.wav")
    # cut at the loop length; the seam fades in and out so the loop never clicks
    cut = os.path.join(tmp, "music_cut.wav")
    run(["sox", "-R", "-D", raw, "-r", str(RATE), "-b", "16", cut, "trim", "0", str(length),
         "fade", "t", "0.03", str(length), "0.25", "gain", "-n", "-6"])
    # levelled to the music's loudness, measured on the two channels mixed
    from . import loudness
    gain = loudness.MUSIC_LUFS - loudness.integrated(*loudness.read(cut))
    run(["sox", "-R", "-D", cut, wav, "gain", f"{gain:.2f}"])
    mp3(wav, os.path.join(out, "BackgroundSound.mp3"), bitrate=80, mono=False)


def make_sounds(args):
    """Pool task: every sound file."""
    tmp, out, which = args
    os.makedirs(tmp, exist_ok=True)
    {"effects": make_effects, "voices": make_voices, "music": make_music}[which](tmp, out)
    return which
