#!/usr/bin/env python3
"""Synthesises the game's sound clips into assets/Audio/.

    python3 tools/make_sounds.py [--out DIR]

Integer arithmetic only (phase accumulators, a fixed linear congruential noise source,
linear envelopes), so every run on every machine writes the same bytes. 16 kHz, 16-bit mono.
"""

import argparse
import pathlib
import struct
import sys
import tempfile
import wave

RATE = 16000
FULL = 32767

# Equal-tempered pitches in milli-hertz.
NOTES = {
    "C3": 130813, "D3": 146832, "E3": 164814, "F3": 174614, "G3": 195998, "A3": 220000,
    "B3": 246942, "C4": 261626, "D4": 293665, "E4": 329628, "F4": 349228, "G4": 391995,
    "A4": 440000, "B4": 493883, "C5": 523251, "D5": 587330, "E5": 659255, "G5": 783991,
    "C6": 1046502,
}


def samples_for(seconds_milli):
    return RATE * seconds_milli // 1000


class Noise:
    def __init__(self, seed):
        self.state = seed & 0x7FFFFFFF

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return (self.state >> 15) - 32768  # -32768 .. 32767


class Oscillator:
    """A phase accumulator over 2^32; the shape is read from the top 16 bits."""

    def __init__(self, milli_hz):
        self.phase = 0
        self.step = (milli_hz << 32) // (RATE * 1000)

    def advance(self):
        p = self.phase >> 16
        self.phase = (self.phase + self.step) & 0xFFFFFFFF
        return p

    def triangle(self):
        p = self.advance()
        return p * 2 - 32768 if p < 32768 else (65535 - p) * 2 - 32768

    def square(self):
        return 24000 if self.advance() < 32768 else -24000

    def saw(self):
        return self.advance() - 32768


def envelope(i, n, attack, release):
    """0..1024: a linear rise over `attack` samples and fall over the last `release`."""
    if attack > 0 and i < attack:
        return i * 1024 // attack
    if release > 0 and i >= n - release:
        return (n - i) * 1024 // release
    return 1024


def mix(track, start, voice, gain):
    """Adds voice (a list of samples) at `start`, scaled by gain/256."""
    for i, value in enumerate(voice):
        track[start + i] += value * gain // 256


def note(shape, milli_hz, length, attack=40, release=400):
    osc = Oscillator(milli_hz)
    wave_of = getattr(osc, shape)
    return [wave_of() * envelope(i, length, attack, release) // 1024 for i in range(length)]


def decaying(shape, milli_hz, length):
    """Struck: loud at once, falling away to nothing."""
    osc = Oscillator(milli_hz)
    wave_of = getattr(osc, shape)
    return [wave_of() * (length - i) // length for i in range(length)]


def main_theme():
    # Two bars at 120 beats a minute: 4 s, so the loop point falls on a beat.
    beat = samples_for(500)
    track = [0] * (beat * 8)
    lead = ["C5", "E5", "G5", "E5", "D5", "G4", "B4", "D5"]
    bass = ["C3", "C3", "G3", "G3", "A3", "A3", "G3", "G3"]
    for i in range(8):
        mix(track, i * beat, note("square", NOTES[lead[i]], beat, release=beat // 2), 60)
        mix(track, i * beat, note("triangle", NOTES[bass[i]], beat, release=beat // 4), 110)
        # An off-beat tick keeps the pulse.
        mix(track, i * beat + beat // 2, decaying("square", NOTES["C6"], samples_for(25)), 20)
    return track


def fanfare(names, step_ms, hold_ms, shape):
    step = samples_for(step_ms)
    hold = samples_for(hold_ms)
    track = [0] * (step * (len(names) - 1) + hold)
    for i, name in enumerate(names):
        length = hold if i == len(names) - 1 else step
        mix(track, i * step, note(shape, NOTES[name], length, release=length // 2), 90)
        mix(track, i * step, note("triangle", NOTES[name] // 2, length, release=length // 2), 70)
    return track


def win_music():
    return fanfare(["C4", "E4", "G4", "C5", "E5", "G5"], 250, 1250, "square")


def fail_music():
    return fanfare(["G4", "F4", "E4", "D4", "C4", "B3", "C3"], 300, 700, "saw")


def button_click():
    length = samples_for(60)
    return [v * 200 // 256 for v in decaying("square", NOTES["A4"] * 4, length)]


def molot():
    # A heavy stone: a low thump under a short burst of rubble.
    length = samples_for(500)
    noise = Noise(11)
    thump = decaying("triangle", NOTES["C3"] // 2, length)
    track = []
    for i in range(length):
        grit = noise.next() * max(0, samples_for(120) - i) // samples_for(120)
        track.append(thump[i] * 2 // 3 + grit // 3)
    return track


def pulemet():
    # A machine gun: eight shots of cracked noise.
    shot = samples_for(75)
    noise = Noise(23)
    track = []
    for _ in range(8):
        for i in range(shot):
            decay = max(0, shot - 3 * i // 2) * 1024 // shot
            track.append(noise.next() * decay // 1024)
    return track


def saw():
    # A saw blade: a buzzing tooth wave that wobbles in pitch.
    length = samples_for(800)
    low = Oscillator(NOTES["A3"])
    high = Oscillator(NOTES["A3"] * 3 // 2)
    track = []
    for i in range(length):
        a = low.saw()
        b = high.saw()
        # Between the two pitches every 40 ms, for the wobble.
        value = a if (i // samples_for(40)) % 2 == 0 else b
        track.append(value * envelope(i, length, samples_for(20), samples_for(200)) // 1024 * 3 // 4)
    return track


def vilu():
    # Spears thrust out: a rising whoosh of filtered noise and a metallic ring.
    length = samples_for(400)
    noise = Noise(37)
    ring = decaying("triangle", NOTES["E5"], length)
    smooth = 0
    track = []
    for i in range(length):
        # A one-pole filter that opens as the thrust goes on.
        opening = 64 + 960 * i // length
        smooth += (noise.next() - smooth) * opening // 1024
        track.append(smooth * envelope(i, length, samples_for(60), samples_for(150)) // 1024 * 2 // 3
                     + ring[i] // 4)
    return track


CLIPS = {
    "MainTheme": main_theme,
    "Win": win_music,
    "Fail": fail_music,
    "ButtonClick": button_click,
    "Molot": molot,
    "Pulemet": pulemet,
    "Saw": saw,
    "Vilu": vilu,
}


def write(path, track):
    clipped = [max(-FULL - 1, min(FULL, v)) for v in track]
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(struct.pack("<%dh" % len(clipped), *clipped))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    default = pathlib.Path(__file__).resolve().parent.parent / "assets" / "Audio"
    parser.add_argument("--out", type=pathlib.Path, default=default)
    parser.add_argument("--check", action="store_true",
                        help="fail when the clips in --out differ from a fresh synthesis")
    args = parser.parse_args()
    if args.check:
        with tempfile.TemporaryDirectory() as tmp:
            stale = []
            for name, make in CLIPS.items():
                fresh = pathlib.Path(tmp) / (name + ".wav")
                write(fresh, make())
                kept = args.out / (name + ".wav")
                if not kept.exists() or kept.read_bytes() != fresh.read_bytes():
                    stale.append(kept.name)
        if stale:
            print("make_sounds: out of date: " + ", ".join(stale), file=sys.stderr)
            return 1
        print("make_sounds: the clips are up to date")
        return 0
    args.out.mkdir(parents=True, exist_ok=True)
    for name, make in CLIPS.items():
        write(args.out / (name + ".wav"), make())
    return 0


if __name__ == "__main__":
    sys.exit(main())
