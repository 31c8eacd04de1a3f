#!/usr/bin/env python3
"""Synthesises the game's sound effects and its background music into assets/Sounds/.

    python3 tools/make_sounds.py            # writes assets/Sounds/*.wav and music_calm.ogg
    python3 tools/make_sounds.py --check    # rebuilds into a temporary folder and compares bytes
    python3 tools/make_sounds.py -v         # also prints each clip's length, peak and loudness

Everything is made here from sine partials and envelopes (plain Python, no pip packages); sox
adds the room reverb and encodes the music to Ogg Vorbis. sox runs with -R (repeatable), so the
output is byte-for-byte the same run after run on the same sox/libvorbis (Debian 12: sox 14.4.2,
libvorbis 1.3.7). The WAV effects depend only on Python's float maths.

Effects: mono, 44100 Hz, 16-bit WAV, each levelled to the same short-term loudness (the loudest
50 ms window) and kept below -1 dBFS so none clips and none stands out. The music: a 40-second
loop (12 bars at 72 beats a minute, C major: soft pads, a bass, plucked arpeggios and a bell
melody in the second half), rendered circularly so every note's tail wraps into the start, and
reverberated over three copies of the loop of which the middle one is kept: the loop point is
seamless, reverb included.
"""

import argparse
import filecmp
import math
import os
import subprocess
import sys
import tempfile
import wave
from array import array

SR = 44100
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT_DIR = os.path.join(ROOT, "assets", "Sounds")

EFFECT_TARGET = 0.20   # loudest 50 ms RMS of every effect (about -14 dBFS)
EFFECT_PEAK = 0.89     # -1 dBFS
MUSIC_TARGET = 0.085   # RMS of the whole loop (about -21 dBFS): music sits under the effects
MUSIC_PEAK = 0.70


def midi(n):
    return 440.0 * 2.0 ** ((n - 69) / 12.0)


# ---- synthesis ----------------------------------------------------------------------------

class Lcg:
    """Deterministic noise, independent of Python's random module."""

    def __init__(self, seed):
        self.s = seed & 0xFFFFFFFF

    def next(self):
        self.s = (self.s * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.s / 2147483648.0 - 1.0


def partial(buf, start, freq, amp, tau, length, attack=0.004, release=0.02, glide_to=None,
            vib_rate=0.0, vib_depth=0.0, vib_delay=0.0, wrap=False, gain=(1.0,)):
    """Adds one sine partial: linear attack, exponential decay with time constant `tau` seconds
    (None: held), a linear release over the last `release` seconds of `length`. `buf` is a list
    of channel lists; `gain` has one factor per channel."""
    n = int(length * SR)
    i0 = int(round(start * SR))
    size = len(buf[0])
    if not wrap:
        n = min(n, size - i0)
    vals = _partial_samples(n, freq, amp, tau, attack, release, glide_to, vib_rate, vib_depth, vib_delay)
    for c, g in enumerate(gain):
        ch = buf[c]
        if not wrap or i0 + n <= size:
            for i in range(n):
                ch[i0 + i] += vals[i] * g
        else:
            for i in range(n):
                ch[(i0 + i) % size] += vals[i] * g


_PARTIALS = {}


def _partial_samples(n, freq, amp, tau, attack, release, glide_to, vib_rate, vib_depth, vib_delay):
    """One partial's samples from its start; the music repeats notes, so they are kept."""
    key = (n, freq, amp, tau, attack, release, glide_to, vib_rate, vib_depth, vib_delay)
    if key in _PARTIALS:
        return _PARTIALS[key]
    a_n = max(1, int(attack * SR))
    r_n = max(1, int(release * SR))
    k = math.exp(-1.0 / (tau * SR)) if tau else 1.0
    two_pi = 2.0 * math.pi
    sin = math.sin
    # The envelope and the phase, sample by sample (the slow, general part).
    env = [0.0] * n
    e = amp
    for i in range(n):
        env[i] = e
        e *= k
    for i in range(min(a_n, n)):
        env[i] *= i / a_n
    for i in range(max(0, n - r_n), n):
        env[i] *= (n - i) / r_n
    if glide_to or vib_depth:
        f_end = glide_to if glide_to else freq
        vals = [0.0] * n
        phase = 0.0
        for i in range(n):
            f = freq + (f_end - freq) * min(1.0, i / n * 3.0)
            t = i / SR
            if vib_depth and t > vib_delay:
                f *= 1.0 + vib_depth * sin(two_pi * vib_rate * (t - vib_delay))
            phase += two_pi * f / SR
            vals[i] = sin(phase) * env[i]
    else:
        w = two_pi * freq / SR
        vals = [sin(w * (i + 1)) * env[i] for i in range(n)]
    _PARTIALS[key] = vals
    return vals


def noise_burst(buf, start, length, amp, seed, smooth=0.0):
    """Noise with a fast linear decay; `smooth` (0..1) is a one-pole low-pass."""
    rng = Lcg(seed)
    n = int(length * SR)
    i0 = int(start * SR)
    y = 0.0
    for i in range(n):
        x = rng.next()
        y = y * smooth + x * (1.0 - smooth)
        if i0 + i < len(buf[0]):
            buf[0][i0 + i] += y * amp * (1.0 - i / n)


def bell(buf, start, freq, amp, tau=0.5, length=None, **kw):
    length = length or tau * 5
    for ratio, a, t in ((1.0, 1.0, 1.0), (2.0, 0.32, 0.55), (3.01, 0.12, 0.35), (4.23, 0.05, 0.2)):
        partial(buf, start, freq * ratio, amp * a, tau * t, length, attack=0.002, release=0.05, **kw)


def mallet(buf, start, freq, amp, tau=0.3, length=None, **kw):
    # Marimba-like: the bar's overtones sit near 4x and 10x the fundamental and die fast.
    length = length or tau * 5
    for ratio, a, t in ((1.0, 1.0, 1.0), (3.93, 0.22, 0.2), (9.9, 0.04, 0.07)):
        partial(buf, start, freq * ratio, amp * a, tau * t, length, attack=0.002, release=0.04, **kw)


def pluck(buf, start, freq, amp, tau=0.45, length=None, **kw):
    length = length or tau * 5
    for ratio, a, t in ((1.0, 1.0, 1.0), (2.0, 0.45, 0.6), (3.0, 0.2, 0.4), (4.0, 0.08, 0.25)):
        partial(buf, start, freq * ratio, amp * a, tau * t, length, attack=0.003, release=0.05, **kw)


def horn(buf, start, freq, amp, length, vib=False, **kw):
    # A mellow, muted brass: a sawtooth's partials rolled off steeply.
    for n in range(1, 9):
        partial(buf, start, freq * n, amp / n ** 1.8, None, length, attack=0.035, release=0.12,
                vib_rate=5.2 if vib else 0.0, vib_depth=0.012 if vib else 0.0, vib_delay=0.25, **kw)


def pad(buf, start, freq, amp, length, gain, wrap=True):
    # Three sines a few cents apart give the slow chorus of a string pad; a touch of octave.
    for cents, a in ((-5.0, 0.34), (0.0, 0.34), (5.0, 0.34)):
        f = freq * 2.0 ** (cents / 1200.0)
        partial(buf, start, f, amp * a, None, length, attack=0.9, release=1.4, wrap=wrap, gain=gain)
    partial(buf, start, freq * 2.0, amp * 0.08, None, length, attack=1.0, release=1.4, wrap=wrap, gain=gain)


# ---- levels and files ---------------------------------------------------------------------

def peak(chans):
    return max(max(abs(v) for v in c) for c in chans)


def window_rms(chans, window=0.05):
    w = int(window * SR)
    best = 0.0
    for c in chans:
        sq = [v * v for v in c]
        acc = sum(sq[:w])
        best = max(best, acc)
        for i in range(w, len(sq)):
            acc += sq[i] - sq[i - w]
            best = max(best, acc)
    return math.sqrt(best / w)


def total_rms(chans):
    n = sum(len(c) for c in chans)
    return math.sqrt(sum(v * v for c in chans for v in c) / n)


def scaled(chans, factor):
    return [[v * factor for v in c] for c in chans]


def fade_edges(chans, fade_in=0.0, fade_out=0.004):
    for c in chans:
        n_in, n_out = int(fade_in * SR), int(fade_out * SR)
        for i in range(n_in):
            c[i] *= i / n_in
        for i in range(n_out):
            c[len(c) - 1 - i] *= i / n_out
    return chans


def to_pcm16(chans):
    nch = len(chans)
    out = array("h", [0]) * (len(chans[0]) * nch)
    for c, ch in enumerate(chans):
        out[c::nch] = array("h", [int(round(max(-1.0, min(1.0, v)) * 32767.0)) for v in ch])
    if sys.byteorder != "little":
        out.byteswap()
    return out.tobytes()


def write_wav(path, chans):
    with wave.open(path, "wb") as w:
        w.setnchannels(len(chans))
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(to_pcm16(chans))


def sox_effects(chans, effects, tmp):
    """Runs float samples through sox effects and returns the result (same channel count)."""
    nch = len(chans)
    src, dst = os.path.join(tmp, "in.f32"), os.path.join(tmp, "out.f32")
    frames = array("f", [0.0]) * (len(chans[0]) * nch)
    for c, ch in enumerate(chans):
        frames[c::nch] = array("f", ch)
    if sys.byteorder != "little":
        frames.byteswap()
    with open(src, "wb") as f:
        f.write(frames.tobytes())
    fmt = ["-t", "f32", "-r", str(SR), "-c", str(nch)]
    subprocess.run(["sox", "-R", "-V1"] + fmt + [src] + fmt + [dst] + effects, check=True)
    with open(dst, "rb") as f:
        data = f.read()
    vals = array("f")
    vals.frombytes(data)
    if sys.byteorder != "little":
        vals.byteswap()
    return [vals[c::nch].tolist() for c in range(nch)]


def level_effect(chans):
    g = EFFECT_TARGET / window_rms(chans)
    g = min(g, EFFECT_PEAK / peak(chans))
    return scaled(chans, g)


# ---- the effects --------------------------------------------------------------------------

def mono(seconds):
    return [[0.0] * int(seconds * SR)]


def make_click(tmp):
    # A crisp wooden "tok": a falling sine pop with a fast, slightly inharmonic overtone and a
    # breath of noise at the attack. Plays on every tap, so short (0.07 s) and dry.
    b = mono(0.07)
    partial(b, 0.0, 1500.0, 1.0, 0.012, 0.07, attack=0.0007, release=0.01, glide_to=1050.0)
    partial(b, 0.0, 3900.0, 0.25, 0.004, 0.03, attack=0.0005, release=0.005)
    noise_burst(b, 0.0, 0.004, 0.18, seed=7, smooth=0.3)
    return fade_edges(b)


def make_ready(tmp):
    # Two bright bell strokes a fourth apart, rising: the level is on.
    b = mono(1.1)
    bell(b, 0.00, midi(79), 0.8, tau=0.28, length=0.9)   # G5
    bell(b, 0.16, midi(84), 1.0, tau=0.42, length=0.9)   # C6
    b = sox_effects(b, ["reverb", "35", "50", "40"], tmp)
    return fade_edges(b, fade_out=0.08)


def make_bad(tmp):
    # A soft low "bonk-bonk", falling: not this one.
    b = mono(0.42)
    for start, f in ((0.0, 233.08), (0.13, 196.0)):   # Bb3, G3
        partial(b, start, f, 1.0, 0.07, 0.24, attack=0.002, release=0.03, glide_to=f * 0.93)
        partial(b, start, f * 2.0, 0.35, 0.045, 0.16, attack=0.002, release=0.02)
        partial(b, start, f * 3.0, 0.2, 0.03, 0.12, attack=0.002, release=0.02, glide_to=f * 2.8)
        partial(b, start, f * 4.0, 0.08, 0.02, 0.08, attack=0.002, release=0.02)
    return fade_edges(b, fade_out=0.02)


def make_lose(tmp):
    # A falling D minor line on a soft mallet: the clock ran out.
    b = mono(1.3)
    for i, n in enumerate((69, 65, 62)):   # A4, F4, D4
        mallet(b, i * 0.2, midi(n), 0.9 if i < 2 else 1.0, tau=0.22 if i < 2 else 0.45, length=0.9)
    b = sox_effects(b, ["reverb", "30", "60", "40"], tmp)
    return fade_edges(b, fade_out=0.1)


def make_new_high_score(tmp):
    # A fast sparkling run up C major into a shimmering chord: a new best.
    b = mono(1.7)
    run = (72, 76, 79, 84, 88, 91)   # C5 E5 G5 C6 E6 G6
    for i, n in enumerate(run):
        bell(b, i * 0.055, midi(n), 0.55, tau=0.22, length=0.7)
    t = len(run) * 0.055 + 0.03
    for n, a in ((84, 0.45), (88, 0.4), (91, 0.35), (96, 0.25)):
        bell(b, t, midi(n), a, tau=0.55, length=1.3, vib_rate=6.0, vib_depth=0.002)
    b = sox_effects(b, ["reverb", "45", "40", "60"], tmp)
    return fade_edges(b, fade_out=0.15)


def make_finish(tmp):
    # "Ta-daa" on a harp-like pluck: a short G major strum, then a ringing C major one.
    b = mono(1.5)
    for i, n in enumerate((67, 71, 74)):       # G4 B4 D5
        pluck(b, i * 0.018, midi(n), 0.5, tau=0.12, length=0.25)
    for i, n in enumerate((60, 67, 72, 76, 79)):   # C4 G4 C5 E5 G5
        pluck(b, 0.2 + i * 0.022, midi(n), 0.5, tau=0.5, length=1.25)
    b = sox_effects(b, ["reverb", "40", "50", "50"], tmp)
    return fade_edges(b, fade_out=0.12)


def make_gameover(tmp):
    # A mellow muted horn sighing down by semitones, the last note held with vibrato.
    b = mono(2.1)
    notes = ((64, 0.0, 0.34), (63, 0.36, 0.34), (62, 0.72, 0.34), (61, 1.08, 0.9))   # E4 Eb4 D4 Db4
    for n, start, length in notes:
        horn(b, start, midi(n), 1.0, length, vib=(n == 61))
    b = sox_effects(b, ["reverb", "30", "60", "50"], tmp)
    return fade_edges(b, fade_out=0.1)


def make_match(tmp):
    # Three matching pieces meet and vanish: a quick bright "pop" (a rising sine with a puff of
    # noise) into a sparkling major third of glassy bells. Distinct from the dry tap "click"
    # and the falling "bad"; short (0.45 s) since a fast player makes one every few seconds.
    b = mono(0.45)
    partial(b, 0.0, 520.0, 0.9, 0.03, 0.09, attack=0.001, release=0.02, glide_to=1250.0)
    noise_burst(b, 0.0, 0.012, 0.22, seed=13, smooth=0.55)
    bell(b, 0.045, midi(88), 0.55, tau=0.09, length=0.36)   # E6
    bell(b, 0.085, midi(91), 0.6, tau=0.11, length=0.34)    # G6
    bell(b, 0.125, midi(96), 0.45, tau=0.12, length=0.32)   # C7
    b = sox_effects(b, ["reverb", "20", "50", "30"], tmp)
    return fade_edges(b, fade_out=0.04)


EFFECTS = {
    "click": make_click,
    "ready": make_ready,
    "bad": make_bad,
    "lose": make_lose,
    "new_high_score": make_new_high_score,
    "finish": make_finish,
    "gameover": make_gameover,
    "match": make_match,
}


# ---- the music ----------------------------------------------------------------------------

BPM = 72.0
BEAT = 60.0 / BPM
BAR = 4 * BEAT
BARS = 12
LOOP = BARS * BAR   # 40 s

# (bass MIDI note, pad voicing) per bar: C, Am7, Fmaj7, Gsus4, C, Em7, Fmaj7, G, Am, Fmaj7, Dm7, G.
CHORDS = [
    (48, (55, 60, 62, 64)),
    (45, (57, 60, 64, 67)),
    (41, (53, 57, 60, 64)),
    (43, (55, 60, 62, 67)),
    (48, (55, 60, 64, 67)),
    (40, (55, 59, 62, 64)),
    (41, (53, 57, 60, 64)),
    (43, (55, 59, 62, 67)),
    (45, (57, 60, 64, 69)),
    (41, (53, 57, 60, 65)),
    (38, (53, 57, 60, 62)),
    (43, (55, 59, 62, 65)),
]

# (bar, beat, MIDI note, beats) of the bell melody over the second half.
MELODY = [
    (4, 0, 76, 2), (4, 2, 79, 1), (4, 3, 76, 1),
    (5, 0, 74, 2), (5, 2, 71, 2),
    (6, 0, 72, 1), (6, 1, 69, 1), (6, 2, 72, 2),
    (7, 0, 74, 3),
    (8, 0, 76, 2), (8, 2, 81, 2),
    (9, 0, 79, 1.5), (9, 1.5, 77, 0.5), (9, 2, 76, 2),
    (10, 0, 74, 2), (10, 2, 72, 1), (10, 3, 69, 1),
    (11, 0, 71, 2), (11, 2, 67, 2),
]

ARP_BEATS = (0.0, 0.5, 1.0, 2.0, 2.5, 3.0)
ARP_TONES = (0, 1, 2, 3, 2, 1)


def pan_gain(p):
    """Equal-power gains for a pan position from -1 (left) to 1 (right)."""
    a = (p + 1.0) * math.pi / 4.0
    return (math.cos(a), math.sin(a))


def make_music(tmp, verbose):
    size = int(round(LOOP * SR))
    b = [[0.0] * size, [0.0] * size]
    for bar, (bass, voicing) in enumerate(CHORDS):
        t0 = bar * BAR
        for k, n in enumerate(voicing):
            pad(b, t0, midi(n), 0.075, BAR + 0.9, gain=pan_gain((-0.45, -0.15, 0.15, 0.45)[k]))
        # Soft round bass: the root on beat 1, again on beat 3.
        for beat, length in ((0, 2.2), (2, 1.9)):
            for ratio, a in ((1.0, 0.21), (2.0, 0.05)):
                partial(b, t0 + beat * BEAT, midi(bass) * ratio, a, 1.1, length * BEAT, attack=0.02,
                        release=0.3, wrap=True, gain=pan_gain(0.0))
        # Plucked arpeggio an octave above the pad, gently alternating sides.
        for i, (beat, tone) in enumerate(zip(ARP_BEATS, ARP_TONES)):
            vel = (0.11, 0.07, 0.085, 0.1, 0.07, 0.08)[i]
            pluck(b, t0 + beat * BEAT, midi(voicing[tone] + 12), vel, tau=0.38, length=1.6, wrap=True,
                  gain=pan_gain(-0.3 if i % 2 == 0 else 0.3))
    for bar, beat, n, beats in MELODY:
        for ratio, a, tau in ((1.0, 0.13, 1.1), (2.0, 0.03, 0.5), (3.0, 0.008, 0.3)):
            partial(b, bar * BAR + beat * BEAT, midi(n) * ratio, a, tau, beats * BEAT + 0.8, attack=0.012,
                    release=0.6, wrap=True, gain=pan_gain(0.1))
    # Reverberate three copies and keep the middle: its start carries the tail of the loop's end.
    triple = [c * 3 for c in b]
    wet = sox_effects(triple, ["reverb", "55", "55", "90", "100", "15", "-3",
                               "trim", "%ds" % size, "%ds" % size], tmp)
    wet = [c[:size] for c in wet]
    g = MUSIC_TARGET / total_rms(wet)
    g = min(g, MUSIC_PEAK / peak(wet))
    wet = scaled(wet, g)
    wav = os.path.join(tmp, "music_calm.wav")
    write_wav(wav, wet)
    if verbose:
        print("music_calm: %.2f s, peak %.3f, rms %.3f" % (size / SR, peak(wet), total_rms(wet)))
    return wav


# ---- main ---------------------------------------------------------------------------------

def build(out_dir, verbose):
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name, make in EFFECTS.items():
            chans = level_effect(make(tmp))
            write_wav(os.path.join(out_dir, name + ".wav"), chans)
            if verbose:
                print("%s: %.3f s, peak %.3f, loudest 50 ms rms %.3f, rms %.3f" %
                      (name, len(chans[0]) / SR, peak(chans), window_rms(chans), total_rms(chans)))
        wav = make_music(tmp, verbose)
        subprocess.run(["sox", "-R", "-V1", wav, "-C", "2", os.path.join(out_dir, "music_calm.ogg")], check=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", default=OUT_DIR, help="output folder (default assets/Sounds)")
    ap.add_argument("--check", action="store_true", help="rebuild into a temporary folder and compare")
    ap.add_argument("-v", "--verbose", action="store_true")
    args = ap.parse_args()
    if not args.check:
        build(args.out, args.verbose)
        return 0
    names = [n + ".wav" for n in EFFECTS] + ["music_calm.ogg"]
    with tempfile.TemporaryDirectory() as tmp:
        build(tmp, args.verbose)
        bad = [n for n in names if not os.path.exists(os.path.join(args.out, n))
               or not filecmp.cmp(os.path.join(tmp, n), os.path.join(args.out, n), shallow=False)]
    for n in bad:
        print("differs from a fresh build: %s" % os.path.join(args.out, n))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
