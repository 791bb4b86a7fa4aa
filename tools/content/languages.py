"""The words the game speaks in each of its six languages, and the grown-ups' corner's
own art: a voice line per hidden object (res/HbName_Item<level>_Number<item>.mp3 in
English, the same names under res/<lang>/ for the others), the praises and "Try again"
per language under res/<lang>/, the pictures with words per language, and the level
map's soft "locked" sound.

Voices: the most natural offline voice Debian has for each language.
  English: Festival with the HTS voice cmu_us_slt_arctic_hts (statistical parametric,
    smooth and clear; espeak-ng is formant synthesis and flite's voices are older).
  Italian: Festival with the diphone voice lp_diphone (a recorded human voice; the
    only alternative Debian has is espeak-ng).
  French, German, Spanish, Portuguese: espeak-ng, which is all Debian main ships for
    them (no HTS or diphone voices are packaged), with a female variant, slower and a
    little higher, which children follow more easily.
Each language's lines go to one worker: Festival reads them all in one process, so a
line costs milliseconds. Every line is levelled to one loudness (loudness.py), then
trimmed with a threshold low enough to keep its last consonant, and written as
32 kbps mono MP3 at 24 kHz. The same packages give the same bytes.
"""

import os
import subprocess

from . import loudness, translations
from .tables import LEVELS

LANGS = ("en",) + translations.LANGUAGES
ESPEAK_VOICES = {"fr": "fr-fr+f3", "de": "de+f3", "es": "es+f3", "pt": "pt+f3"}
FESTIVAL_VOICES = {"en": "voice_cmu_us_slt_arctic_hts", "it": "voice_lp_diphone"}
# espeak-ng's pace in words a minute: a little slower than its own, near the English
# voice's (about 4.3 syllables a second on the names).
ESPEAK_RATE = 140
# The Italian voice speaks faster than the others (5.9 syllables a second on the
# names); stretched to their pace.
FESTIVAL_STRETCH = {"it": 1.45}
# 22.05 kHz at 32 kbps: the coding keeps the band to 8 kHz, where s, sh and f live.
RATE = 22050
BITRATE = 32
PRAISE_CLIPS = ("appriciate1", "appriciate2", "appriciate3", "appriciate5", "appriciate7", "appriciate9",
                "Try again")


def run(cmd, **kw):
    subprocess.run(cmd, check=True, capture_output=True, **kw)


def name_clip(level, item):
    return f"HbName_Item{level}_Number{item}"


def lines_for(lang, hidden):
    """(clip name, text) for every line of one language. hidden: {level: [English
    names in item order]}. "en-praises" is the English praises and "Try again" alone
    (the sounds task writes them with the other common sounds)."""
    if lang == "en-praises":
        return [(clip, translations.SPOKEN[clip][0]) for clip in PRAISE_CLIPS]
    out = [(name_clip(lv, i + 1), translations.said_in(n, lang))
           for lv in sorted(hidden) for i, n in enumerate(hidden[lv])]
    if lang != "en":
        idx = translations.LANGUAGES.index(lang)
        out += [(clip, translations.SPOKEN[clip][1][idx]) for clip in PRAISE_CLIPS]
    return out


def festival_script(voice, lines, stretch=1.0):
    """Scheme for one Festival process that writes every line to <clip>.raw.wav in
    the folder it runs in."""
    cmds = [f"({voice})"]
    if stretch != 1.0:
        cmds.append(f"(Parameter.set 'Duration_Stretch {stretch})")
    for clip, text in lines:
        said = text.replace("\\", " ").replace('"', " ")
        # named from the folder Festival runs in, so the script is the same wherever that is
        wav = (clip + ".raw.wav").replace("\\", "/").replace('"', "")
        cmds.append(f'(utt.save.wave (utt.synth (Utterance Text "{said}")) "{wav}" \'riff)')
    return "\n".join(cmds) + "\n"


def fixed_layout():
    """The command prefix that runs a program with its memory at the same addresses
    every time, when the machine allows it (see synthesise)."""
    import platform
    cmd = ["setarch", platform.machine(), "--addr-no-randomize"]
    try:
        subprocess.run(cmd + ["true"], check=True, capture_output=True)
        return cmd
    except (OSError, subprocess.CalledProcessError):
        return []


# Festival's diphone voice reads one value past the end of a buffer in every line it
# says; that value is whatever the heap holds there, which follows the garbage
# collector, which scans the stack for pointers. So a clip now and then differed in a
# few samples between two runs whose memory lay differently (another environment,
# another folder, addresses randomised). Festival therefore runs with its addresses
# fixed, an environment of its own and a script that names no folder: the same input
# gives the same memory and the same clips.
FESTIVAL_ENV = {"PATH": "/usr/bin:/bin", "LC_ALL": "C"}


def synthesise(lang, lines, tmp):
    lang = "en" if lang == "en-praises" else lang
    if lang in FESTIVAL_VOICES:
        # Festival reads its text as Latin-1.
        run(fixed_layout() + ["festival", "--pipe"], cwd=tmp, env=FESTIVAL_ENV,
            input=festival_script(FESTIVAL_VOICES[lang], lines, FESTIVAL_STRETCH.get(lang, 1.0)).encode("latin-1"))
        return
    for clip, text in lines:
        run(["espeak-ng", "-v", ESPEAK_VOICES[lang], "-s", str(ESPEAK_RATE), "-p", "60", "-w",
             os.path.join(tmp, clip + ".raw.wav"), text])


# Silence kept before a praise: the chime that sounds with it has faded by then, so
# both are heard.
PRAISE_LEAD = 0.35
NAME_LEAD = 0.01
# After levelling, quieter than this (dBFS, on 5 ms steps) counts as silence at the
# ends: low enough to keep a final t, p or s and the voice's release.
TRIM_THRESHOLD = -52.0


def trimmed(x, rate, threshold=TRIM_THRESHOLD):
    """x without the silence at its ends: from 10 ms before the first 5 ms step over
    the threshold to 50 ms after the last, the last 20 ms faded out."""
    import numpy as np
    step, env = loudness.envelope(x, rate, 0.005)
    loud = np.nonzero(env > threshold)[0]
    if not len(loud):
        return x
    start = max(0, int((loud[0] * step - 0.01) * rate))
    end = min(len(x), int(((loud[-1] + 1) * step + 0.05) * rate))
    x = x[start:end].copy()
    fade = min(len(x), int(0.02 * rate))
    x[len(x) - fade:] *= np.linspace(1.0, 0.0, fade)
    return x


def finish(raw, out, lead=NAME_LEAD, coding=None):
    """A voice line made ready: at the common rate, brought to the voice loudness,
    then trimmed, led in, levelled (a short clip's loudness is that of all of it, so
    the trim and the lead move it; its peaks are held under the ceiling here) and
    written as MP3 (measured again as decoded). `coding`: the language's CodingShift
    so far, which the clip is levelled over its target by."""
    import numpy as np
    coding = coding or loudness.CodingShift()
    x, _ = loudness.read(raw, RATE, ("highpass", "60"))
    x = trimmed(loudness.at_loudness(x, RATE, loudness.VOICE_LUFS), RATE)
    x = np.concatenate((np.zeros(int(lead * RATE)), x))
    lift = coding.expected()
    x = loudness.levelled(x, RATE, loudness.VOICE_LUFS + lift, loudness.PEAK_CEILING - 0.5)
    # no tag frame: on 1,800 short clips it would cost 0.4 MB of silence
    miss = loudness.write_mp3(x, RATE, raw[:-8] + ".wav", out, loudness.VOICE_LUFS,
                              ["-t", "-b", str(BITRATE), "-m", "m"])
    coding.add(lift + miss)


def make_language(args):
    """One language's voice lines (a pool task)."""
    lang, hidden, tmp, res = args
    tmp = os.path.join(tmp, "voice-" + lang)
    os.makedirs(tmp, exist_ok=True)
    folder = res if lang in ("en", "en-praises") else os.path.join(res, lang)
    os.makedirs(folder, exist_ok=True)
    lines = lines_for(lang, hidden)
    synthesise(lang, lines, tmp)
    coding = loudness.CodingShift()
    for clip, _ in lines:
        lead = PRAISE_LEAD if clip in PRAISE_CLIPS and clip != "Try again" else NAME_LEAD
        finish(os.path.join(tmp, clip + ".raw.wav"), os.path.join(folder, clip + ".mp3"), lead, coding)


def make_locked_sound(tmp, res):
    """Level_Locked.mp3: a soft, low double knock (no buzz, nothing that scolds)."""
    parts = []
    for i, (freq, dur) in enumerate(((330, 0.07), (262, 0.11))):
        part = os.path.join(tmp, f"locked{i}.wav")
        run(["sox", "-R", "-D", "-n", "-r", str(RATE), "-c", "1", "-b", "16", part, "synth", str(dur), "sine",
             str(freq), "fade", "h", "0.004", str(dur), str(dur * 0.85), "pad", "0", "0.04"])
        parts.append(part)
    joined = os.path.join(tmp, "locked_joined.wav")
    run(["sox", "-R", "-D", *parts, joined, "lowpass", "1200"])
    x, _ = loudness.read(joined, RATE)
    x = loudness.levelled(x, RATE, loudness.EFFECT_LUFS, loudness.PEAK_CEILING - 0.5)
    loudness.write_mp3(x, RATE, os.path.join(tmp, "locked.wav"), os.path.join(res, "Level_Locked.mp3"),
                       loudness.EFFECT_LUFS, ["-b", "48", "-m", "m"])


def make_corner_art(args):
    """The level map's locked sound (a pool task)."""
    tmp, res = args
    tmp = os.path.join(tmp, "corner")
    os.makedirs(tmp, exist_ok=True)
    make_locked_sound(tmp, res)


def hidden_names():
    """{level: English names of its hidden objects in item order}, from the book."""
    from .book import BOOK
    from .level_art import OBJECT_COUNTS
    return {lv: [word for word, _, _ in BOOK[lv]["hidden"]][:OBJECT_COUNTS[lv]] for lv in sorted(BOOK)}


THEME_PLATE = (400, 48)   # the plate over the theme's name in a level's top band


def theme_plate(level, lang, res, scale=1):
    """Hb_Theme<level>.png: the level's theme on a plate in its band's colour, laid in
    the middle of the band, which the background leaves clear (so every language shows
    its own word and only it); `scale` 2 draws it at twice the pixels."""
    from PIL import Image
    from . import draw as d
    from .level_art import FRIEZE_MIDDLE
    from .themes import THEMES
    bg = Image.open(os.path.join(res, f"Hb_Background{level}.png")).convert("RGB")
    w, h = THEME_PLATE
    top = FRIEZE_MIDDLE + 2 - h // 2
    under = bg.crop((512 - w // 2, top, 512 + w // 2, top + h)).resize((1, 1), Image.LANCZOS).getpixel((0, 0))
    r, g, b = [int(v * 0.8) for v in under]
    s, ctx = d.surface(w, h, scale)
    d.rounded_rect(ctx, 2, 2, w - 4, h - 4, (h - 4) / 2)
    ctx.set_source_rgba(r / 255, g / 255, b / 255, 1)
    ctx.fill()
    img = d.to_pil(s)
    d.text_fit(img, translations.theme_in(THEMES[level]["name"], lang), w - 40, 40, (w / 2, h / 2 + 2),
               fill=(255, 255, 255, 255), stroke=(r // 2, g // 2, b // 2, 255), stroke_w=4, scale=scale)
    return img


def make_pictures(args):
    """One language's pictures with words, under res/<lang>/ (English: its theme plates,
    in res/), each with a double-density copy drawn again at twice the pixels in the
    folder's 2x/ (a pool task, once the level backgrounds are made). The game looks in
    res/<lang>/2x/ before res/<lang>/ in a large window, so every language is sharp."""
    lang, res = args
    from . import draw as d
    from . import ui_art
    folder = res if lang == "en" else os.path.join(res, lang)
    os.makedirs(folder, exist_ok=True)
    word = lambda english: translations.word_in(english, lang)  # noqa: E731

    # Kept as PNG of at most 256 colours: flat plates, banners and lettering lose
    # nothing a player sees, and six languages of them stay small.
    def put(name, draw):
        d.save_quantised(draw(1), os.path.join(folder, name))
        d.save_sharp(draw(2), folder, name)

    for level in LEVELS:
        put(f"Hb_Theme{level}.png", lambda k, lv=level: theme_plate(lv, lang, res, scale=k))
    if lang == "en":
        return
    title = translations.TITLE[lang]
    put("MainTitle.png", lambda k: ui_art.title(title, scale=k))
    put("SplashScreen.png", lambda k: ui_art.splash_screen(title, scale=k))
    for name in ui_art.quit_popup_pictures(word):
        put(name, lambda k, n=name: ui_art.quit_popup_pictures(word, scale=k)[n])
    for name in ui_art.popup_banners(word):
        put(name, lambda k, n=name: ui_art.popup_banners(word, scale=k)[n])


def voice_sources(res):
    """(file under res/, package, voice file) for every voice line this module wrote."""
    import glob
    espeak = (sorted(glob.glob("/usr/lib/*/espeak-ng-data/voices/!v/f3")) or
              ["/usr/lib/espeak-ng-data/voices/!v/f3"])[0]
    voice = {"en": ("festvox-us-slt-hts", "/usr/share/festival/voices/us/cmu_us_slt_arctic_hts"),
             "it": ("festvox-italp16k", "/usr/share/festival/voices/italian/lp_diphone")}
    out = []
    for lang in LANGS:
        folder = res if lang == "en" else os.path.join(res, lang)
        if not os.path.isdir(folder):
            continue
        package, path = voice.get(lang, ("espeak-ng-data", espeak))
        for n in sorted(os.listdir(folder)):
            if n.startswith("HbName_") or n.startswith("appriciate") or n == "Try again.mp3":
                out.append((n if lang == "en" else f"{lang}/{n}", package, path))
    return out


def tasks(hidden, tmp, res):
    """Pool tasks: one per language (English first: it has the most work)."""
    return [(lang, hidden, tmp, res) for lang in LANGS]
