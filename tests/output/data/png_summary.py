"""Prints the width and height of a PNG image and how many of its pixels are not white, as JSON.
Only what rsvg-convert writes is read: 8-bit RGB or RGBA, not interlaced."""
import json
import struct
import sys
import zlib

data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG file"
at, idat = 8, b""
while at < len(data):
    length, kind = struct.unpack(">I4s", data[at:at + 8])
    body = data[at + 8:at + 8 + length]
    if kind == b"IHDR":
        width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        assert depth == 8 and colour in (2, 6) and interlace == 0, "unexpected PNG layout"
    elif kind == b"IDAT":
        idat += body
    at += 12 + length
channels = 4 if colour == 6 else 3
stride = width * channels
raw = zlib.decompress(idat)
previous = bytearray(stride)
non_white = 0
for row in range(height):
    start = row * (stride + 1)
    kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
    for i in range(stride):
        left = line[i - channels] if i >= channels else 0
        up = previous[i]
        corner = previous[i - channels] if i >= channels else 0
        if kind == 1:
            line[i] = (line[i] + left) & 0xFF
        elif kind == 2:
            line[i] = (line[i] + up) & 0xFF
        elif kind == 3:
            line[i] = (line[i] + (left + up) // 2) & 0xFF
        elif kind == 4:
            p = left + up - corner
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
            predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
            line[i] = (line[i] + predictor) & 0xFF
    for x in range(width):
        pixel = line[x * channels:x * channels + 3]
        if pixel != b"\xff\xff\xff":
            non_white += 1
    previous = line
print(json.dumps({"width": width, "height": height, "non_white_pixels": non_white}))
