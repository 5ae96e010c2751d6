#!/usr/bin/env python3
# Writes normal_words.bin: 10,000 random unit vectors as three little-endian 32-bit floats each,
# followed by the packed 32-bit normal word computed independently of the engine: each
# component c becomes f32(f32(c) * 0.5 + 0.5) * 1023 in double precision, truncated and clamped
# to 0..1023, with x in bits 0-9, y in 10-19 and z in 20-29.
import math
import os
import random
import struct


def f32(value):
    return struct.unpack('<f', struct.pack('<f', value))[0]


def field(c):
    q = f32(f32(c) * 0.5 + 0.5) * 1023.0
    if not q > 0:
        return 0
    return min(int(q), 1023)


def main():
    rng = random.Random(20261218)
    out = bytearray()
    for _ in range(10000):
        while True:
            v = [rng.gauss(0.0, 1.0) for _ in range(3)]
            length = math.sqrt(sum(c * c for c in v))
            if length > 1e-6:
                break
        x, y, z = (f32(c / length) for c in v)
        word = field(x) | (field(y) << 10) | (field(z) << 20)
        out += struct.pack('<fffI', x, y, z, word)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'normal_words.bin')
    with open(path, 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main()
