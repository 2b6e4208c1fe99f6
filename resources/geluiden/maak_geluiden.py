#!/usr/bin/env python3
"""Synthesises the four result sounds (PCM, mono, 11025 Hz) of the backup program.

Run once; the WAV files are committed beside this script.
"""
import math
import struct
import wave

RATE = 11025


def tone_seq(notes, bits, total):
    """notes: list of (frequency or 0 for rest, seconds); padded with silence to total seconds."""
    samples = []
    for freq, dur in notes:
        n = int(dur * RATE)
        for i in range(n):
            env = min(1.0, i / (0.01 * RATE), (n - i) / (0.03 * RATE))
            v = math.sin(2 * math.pi * freq * i / RATE) * 0.5 * env if freq else 0.0
            samples.append(v)
    samples += [0.0] * max(0, int(total * RATE) - len(samples))
    if bits == 16:
        return b"".join(struct.pack("<h", int(v * 32000)) for v in samples)
    return bytes(int(128 + v * 120) for v in samples)


def write(name, notes, bits, total):
    with wave.open(name, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(bits // 8)
        w.setframerate(RATE)
        w.writeframes(tone_seq(notes, bits, total))


write("GESLAAGD.wav", [(523, 0.25), (659, 0.25), (784, 0.25), (1047, 0.6)], 16, 3.7)
write("FOUTKLEIN.wav", [(660, 0.3), (0, 0.1), (523, 0.5)], 8, 3.1)
write("FOUTMATIG.wav", [(440, 0.4), (0, 0.1), (370, 0.4), (0, 0.1), (330, 0.8)], 16, 4.5)
write("FOUTERNSTIG.wav", [(220, 0.5), (0, 0.2)] * 4 + [(196, 1.5)], 8, 10.0)
