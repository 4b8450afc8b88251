#!/usr/bin/env python3
"""Reads 16-bit mono samples at 8 kHz from stdin; appends "unix-ms rms" every 20 ms."""
import math
import sys
import time

CHUNK = 160 * 2  # 20 ms of 8 kHz 16-bit samples
with open(sys.argv[1], "a", buffering=1) as out:
    while True:
        data = sys.stdin.buffer.read(CHUNK)
        if len(data) < CHUNK:
            break
        samples = memoryview(data).cast("h")
        rms = math.sqrt(sum(s * s for s in samples) / len(samples)) / 32768.0
        out.write("%d %.4f\n" % (int(time.time() * 1000), rms))
