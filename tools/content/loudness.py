"""Sound as a listener hears it: integrated loudness (the broadcast measure: K-weighted,
400 ms blocks, gated at -70 LUFS and 10 LU under the ungated level), true peak (the
highest level between samples, read at four times the rate), where a clip's sound
begins, and how high its spectrum reaches; and the levelling that brings a clip to a
loudness without letting its true peak pass a ceiling.

sox decodes; numpy does the arithmetic, so the generator that levels the clips and
check_content.py that checks them measure alike.
"""

import functools
import math
import subprocess
import wave

import numpy as np

ABSOLUTE_GATE = -70.0
RELATIVE_GATE = -10.0
BLOCK = 0.4
STEP = 0.1

# The loudness targets, in LUFS: every voice line, every effect, the music. A voice
# stands 10 dB over the music, and more while the music dips under it.
VOICE_LUFS = -16.0
EFFECT_LUFS = -20.0
MUSIC_LUFS = -26.0
# After decoding no clip's true peak passes this (dBFS).
PEAK_CEILING = -1.0


def rate_of(path):
    return int(float(subprocess.run(["soxi", "-r", path], capture_output=True, text=True, check=True).stdout))


def read(path, rate=None, effects=()):
    """(samples mixed to mono as floats in -1..1, rate): the file at its own rate or `rate`."""
    rate = rate or rate_of(path)
    cmd = ["sox", "-R", "-D", path, "-t", "raw", "-e", "floating-point", "-b", "32", "-c", "1", "-r", str(rate),
           "-", *effects]
    raw = subprocess.run(cmd, capture_output=True, check=True).stdout
    return np.frombuffer(raw, dtype="<f4").astype(np.float64), rate


def write(x, rate, path):
    """16-bit mono WAV, rounded (no dither, so the same samples give the same bytes)."""
    pcm = np.clip(np.round(x * 32767), -32767, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def _biquad_response(b, a, freqs, rate):
    z = np.exp(-1j * 2 * np.pi * freqs / rate)
    return (b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z)


@functools.lru_cache(maxsize=64)
def _k_weighting(n, rate):
    """The K-weighting's magnitude at the bins of an n-point real FFT (clips of one
    length share it)."""
    f0, gain, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = math.tan(math.pi * f0 / rate)
    vh = 10 ** (gain / 20)
    vb = vh ** 0.4996667741545416
    shelf_b = (vh + vb * k / q + k * k, 2 * (k * k - vh), vh - vb * k / q + k * k)
    shelf_a = (1 + k / q + k * k, 2 * (k * k - 1), 1 - k / q + k * k)
    f0, q = 38.13547087602444, 0.5003270373238773
    k = math.tan(math.pi * f0 / rate)
    hp_a = (1 + k / q + k * k, 2 * (k * k - 1), 1 - k / q + k * k)
    hp_b = (hp_a[0], -2 * hp_a[0], hp_a[0])
    freqs = np.fft.rfftfreq(n, 1 / rate)
    return np.abs(_biquad_response(shelf_b, shelf_a, freqs, rate) * _biquad_response(hp_b, hp_a, freqs, rate))


def k_weighted(x, rate):
    """x through the K-weighting (its two biquads' magnitude, applied over the whole
    clip: loudness sums power, so their phase does not matter)."""
    n = 1 << max(10, int(math.ceil(math.log2(len(x) + rate // 10))))
    return np.fft.irfft(np.fft.rfft(x, n) * _k_weighting(n, rate), n)[:len(x)]


def integrated(x, rate):
    """Integrated loudness of samples in LUFS (-inf for silence)."""
    y = k_weighted(x, rate)
    block, step = int(BLOCK * rate), int(STEP * rate)
    if len(y) < block:
        powers = np.array([np.mean(y * y) if len(y) else 0.0])
    else:
        sq = np.concatenate(([0.0], np.cumsum(y * y)))
        starts = np.arange(0, len(y) - block + 1, step)
        powers = (sq[starts + block] - sq[starts]) / block
    with np.errstate(divide="ignore"):
        lufs = -0.691 + 10 * np.log10(powers)
    kept = powers[lufs > ABSOLUTE_GATE]
    if not len(kept):
        return -math.inf
    gate = -0.691 + 10 * math.log10(float(np.mean(kept))) + RELATIVE_GATE
    with np.errstate(divide="ignore"):
        kept = kept[-0.691 + 10 * np.log10(kept) > gate]
    return -0.691 + 10 * math.log10(float(np.mean(kept)))


def db(v):
    return 20 * math.log10(v) if v > 0 else -math.inf


def peaks_between(x):
    """For each sample, the highest level between it and the next (the signal read at
    four times the rate)."""
    n = 1 << max(10, int(math.ceil(math.log2(len(x) + 64))))  # room for the ends; a fast size
    fine = np.abs(np.fft.irfft(np.fft.rfft(x, n), 4 * n) * 4)[:4 * len(x)]
    return np.max(fine.reshape(len(x), 4), axis=1)


def true_peak(x):
    """dBFS of the highest level between the samples (read at four times the rate)."""
    return db(float(np.max(peaks_between(x)))) if len(x) else -math.inf


def limited(x, rate, ceiling_db, lookahead=0.005, peaks=None):
    """x with its peaks held under the ceiling: the gain that each sample needs, held
    over a few milliseconds before and after and eased, so the limiting neither clicks
    nor pumps. Samples already under the ceiling pass unchanged. `peaks`: x's
    peaks_between, when already known."""
    ceiling = 10 ** (ceiling_db / 20)
    need = np.minimum(1.0, ceiling / np.maximum(peaks_between(x) if peaks is None else peaks, 1e-12))
    if np.all(need >= 1.0):
        return x
    w = max(1, int(lookahead * rate))
    held = running_min(np.concatenate((np.ones(w), need, np.ones(w))), 2 * w + 1)
    sums = np.concatenate(([0.0], np.cumsum(np.concatenate((np.ones(w), held, np.ones(w))))))
    eased = (sums[2 * w + 1:] - sums[:-2 * w - 1]) / (2 * w + 1)
    return x * np.minimum(eased, held)


def running_min(v, width):
    """The least of every `width` neighbours of v (len(v) - width + 1 values), in time
    linear in len(v): minima running forwards and backwards within blocks of that
    width, each window spanning one block's end and the next one's start."""
    n = len(v)
    blocks = -(-n // width)
    padded = np.concatenate((v, np.full(blocks * width - n, np.inf))).reshape(blocks, width)
    forwards = np.minimum.accumulate(padded, axis=1).ravel()
    backwards = np.minimum.accumulate(padded[:, ::-1], axis=1)[:, ::-1].ravel()
    return np.minimum(backwards[:n - width + 1], forwards[width - 1:n])


def at_loudness(x, rate, target_lufs):
    """x with the gain that brings it to the target loudness (its peaks may pass full
    scale: these are floats, to be levelled before they are written)."""
    now = integrated(x, rate)
    return x * 10 ** ((target_lufs - now) / 20) if math.isfinite(now) else x


def levelled(x, rate, target_lufs, ceiling_db):
    """x brought to the target loudness with its true peak under the ceiling (the
    loudest peaks limited where the gain alone would pass it). A gain moves the
    loudness by itself exactly (both gates are relative to the sound, or far under it),
    so only a clip that had to be limited is measured again."""
    for _ in range(3):
        now = integrated(x, rate)
        if not math.isfinite(now) or abs(now - target_lufs) < 0.1 and true_peak(x) <= ceiling_db:
            return x
        x = x * 10 ** ((target_lufs - now) / 20)
        peaks = peaks_between(x)
        if db(float(np.max(peaks))) <= ceiling_db:
            return x
        x = limited(x, rate, ceiling_db - 0.6, peaks=peaks)
    return x


class CodingShift:
    """How much quieter clips come back from the coding (its low-pass takes some of
    their energy), averaged over those written so far; a clip levelled that much over
    its target mostly lands on it at the first encoding. Kept for one task's clips in
    their order, so a run repeats exactly."""

    def __init__(self):
        self.total = 0.0
        self.count = 0

    def expected(self):
        return self.total / self.count if self.count else 0.0

    def add(self, shift):
        self.total += shift
        self.count += 1


def write_mp3(x, rate, wav, out, target_lufs, lame_args):
    """x written as MP3 at the target loudness and under the peak ceiling as decoded:
    the coding (its delay, padding and ripple) moves both a little, so the decoded
    file is measured and the clip written again with the difference made good.
    Returns how far under the target the first encoding came out (dB)."""
    first = None
    for attempt in range(6):
        if attempt == 5:
            # still over after the limiting: quieter by what is left, whatever the loudness
            x = x * 10 ** (-max(0.0, over) / 20)
        write(x, rate, wav)
        subprocess.run(["lame", "--quiet", "--noreplaygain", *lame_args, wav, out], check=True, capture_output=True)
        y, _ = read(out, rate)
        miss = target_lufs - integrated(y, rate)
        first = miss if first is None else first
        over = true_peak(y) - (PEAK_CEILING - 0.05)
        if (abs(miss) < 0.4 or attempt == 5) and over <= 0:
            return first
        if over > 0 and miss > -over:
            # louder would pass the ceiling: the peaks come down instead
            x = limited(x * 10 ** (max(miss, 0.0) / 20), rate, true_peak(x) - over - 0.3)
        else:
            x = x * 10 ** (miss / 20)
    return first


def envelope(x, rate, window=0.01):
    """(seconds per step, dBFS of each 10 ms step's RMS)."""
    n = max(1, int(window * rate))
    frames = len(x) // n
    if not frames:
        return window, np.array([-math.inf])
    rms = np.sqrt(np.mean(x[:frames * n].reshape(frames, n) ** 2, axis=1))
    with np.errstate(divide="ignore"):
        return n / rate, 20 * np.log10(rms)


def onset(x, rate, below_peak=30.0):
    """Seconds from the start to the first 10 ms step within `below_peak` dB of the
    loudest step: where the clip's sound begins."""
    step, env = envelope(x, rate)
    return step * int(np.argmax(env >= np.max(env) - below_peak))


def level_from(x, rate, seconds):
    """dB of the loudest 10 ms step at or after `seconds`, under the clip's loudest."""
    step, env = envelope(x, rate)
    i = int(round(seconds / step))
    return float(np.max(env[i:]) - np.max(env)) if i < len(env) else -math.inf


def band_edge(x, rate, below=50.0):
    """Hz: the highest frequency whose long-term level comes within `below` dB of the
    spectrum's peak, smoothed over 250 Hz (where the voice's band ends)."""
    n = 1024
    frames = [x[i:i + n] * np.hanning(n) for i in range(0, len(x) - n, n // 2)]
    if not frames:
        return 0.0
    power = np.mean([np.abs(np.fft.rfft(f)) ** 2 for f in frames], axis=0)
    width = max(1, int(250 / (rate / n)))
    smooth = np.convolve(power, np.ones(width) / width, mode="same")
    with np.errstate(divide="ignore"):
        level = 10 * np.log10(smooth / np.max(smooth))
    above = np.nonzero(level >= -below)[0]
    return float(above[-1] * rate / n) if len(above) else 0.0
