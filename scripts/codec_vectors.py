#!/usr/bin/env python3
"""Regenerates tests/data/codecs/vectors.txt: random byte strings and their Base32,
Base64 and Ascii85 forms from Python's base64 module, and their basE91 form from the
reference encoder below, written from the published description of basE91.

Each line: codec name, the input bytes in hexadecimal, the encoded text; tab-separated.
Run from the repository root: python3 scripts/codec_vectors.py
"""
import base64
import random

BASE91_ALPHABET = ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                   "!#$%&()*+,./:;<=>?@[]^_`{|}~\"")


def base91_encode(data):
    """basE91: a little-endian bit queue; 13 bits are taken when their value exceeds 88,
    else 14; each value is written as two digits, least significant first."""
    out = []
    queue = 0
    bits = 0
    for byte in data:
        queue |= byte << bits
        bits += 8
        if bits > 13:
            value = queue & 0x1FFF
            if value > 88:
                queue >>= 13
                bits -= 13
            else:
                value = queue & 0x3FFF
                queue >>= 14
                bits -= 14
            out.append(BASE91_ALPHABET[value % 91])
            out.append(BASE91_ALPHABET[value // 91])
    if bits:
        out.append(BASE91_ALPHABET[queue % 91])
        if bits > 7 or queue > 90:
            out.append(BASE91_ALPHABET[queue // 91])
    return "".join(out)


def base91_decode(text):
    queue = 0
    bits = 0
    value = -1
    out = bytearray()
    for char in text:
        if char not in BASE91_ALPHABET:
            continue
        digit = BASE91_ALPHABET.index(char)
        if value < 0:
            value = digit
            continue
        value += digit * 91
        queue |= value << bits
        bits += 13 if (value & 0x1FFF) > 88 else 14
        while bits > 7:
            out.append(queue & 0xFF)
            queue >>= 8
            bits -= 8
        value = -1
    if value >= 0:
        out.append((queue | value << bits) & 0xFF)
    return bytes(out)


def samples(rng):
    lengths = list(range(0, 10)) + [rng.randint(10, 300) for _ in range(14)] + [300]
    result = []
    for length in lengths:
        # A third of the samples are mostly zero bytes, which Ascii85 writes as "z".
        if rng.randrange(3) == 0:
            data = bytes(rng.choice(b"\0\0\0\0\xff") for _ in range(length))
        else:
            data = bytes(rng.randrange(256) for _ in range(length))
        result.append(data)
    return result


def main():
    rng = random.Random(20261214)
    lines = []
    for data in samples(rng):
        lines.append(("Base32", data, base64.b32encode(data).decode("ascii")))
    for data in samples(rng):
        lines.append(("Base64", data, base64.b64encode(data).decode("ascii")))
    for data in samples(rng):
        lines.append(("Ascii85", data, base64.a85encode(data).decode("ascii")))
    # The empty input stays empty in our framed form; Python writes "<~~>" for it.
    for data in samples(rng)[1:9]:
        lines.append(("Ascii85Framed", data, base64.a85encode(data, adobe=True).decode("ascii")))
    for data in samples(rng):
        encoded = base91_encode(data)
        assert base91_decode(encoded) == data
        lines.append(("Base91", data, encoded))
    with open("tests/data/codecs/vectors.txt", "w", encoding="ascii", newline="\n") as out:
        for name, data, encoded in lines:
            out.write(f"{name}\t{data.hex()}\t{encoded}\n")


if __name__ == "__main__":
    main()
