"""Minimal PNG reading and writing in pure Python (zlib only).

Reads non-interlaced 8-bit greyscale, grey+alpha, RGB, RGBA and palette images, every filter type;
writes 8-bit RGBA. Pixels are a bytearray of RGBA rows, top row first.
"""
import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


class PngError(Exception):
    pass


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode(width, height, rgba):
    if len(rgba) != width * height * 4:
        raise PngError("expected %d bytes of RGBA, got %d" % (width * height * 4, len(rgba)))
    stride = width * 4
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        raw += rgba[y * stride:(y + 1) * stride]
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return SIGNATURE + _chunk(b"IHDR", header) + _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + _chunk(b"IEND", b"")


def write(path, width, height, rgba):
    with open(path, "wb") as f:
        f.write(encode(width, height, rgba))


def _unfilter(data, width, height, bpp):
    stride = width * bpp
    out = bytearray(stride * height)
    prev = bytearray(stride)
    pos = 0
    for y in range(height):
        if pos >= len(data):
            raise PngError("image data ends at row %d" % y)
        kind = data[pos]
        row = bytearray(data[pos + 1:pos + 1 + stride])
        if len(row) != stride:
            raise PngError("image data ends inside row %d" % y)
        pos += 1 + stride
        if kind == 0:
            pass
        elif kind == 1:
            for i in range(bpp, stride):
                row[i] = (row[i] + row[i - bpp]) & 255
        elif kind == 2:
            row = bytearray((a + b) & 255 for a, b in zip(row, prev))
        elif kind == 3:
            for i in range(stride):
                left = row[i - bpp] if i >= bpp else 0
                row[i] = (row[i] + ((left + prev[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                if i >= bpp:
                    a = row[i - bpp]
                    c = prev[i - bpp]
                else:
                    a = c = 0
                b = prev[i]
                p = a + b - c
                pa = abs(p - a)
                pb = abs(p - b)
                pc = abs(p - c)
                if pa <= pb and pa <= pc:
                    pred = a
                elif pb <= pc:
                    pred = b
                else:
                    pred = c
                row[i] = (row[i] + pred) & 255
        else:
            raise PngError("unknown filter type %d in row %d" % (kind, y))
        out[y * stride:(y + 1) * stride] = row
        prev = row
    return out


def decode(blob):
    """Returns (width, height, rgba bytearray)."""
    if blob[:8] != SIGNATURE:
        raise PngError("not a PNG file")
    pos = 8
    header = None
    palette = b""
    alpha = b""
    idat = bytearray()
    while pos + 8 <= len(blob):
        length, kind = struct.unpack(">I4s", blob[pos:pos + 8])
        data = blob[pos + 8:pos + 8 + length]
        crc = blob[pos + 8 + length:pos + 12 + length]
        if len(data) != length or len(crc) != 4:
            raise PngError("truncated %s chunk" % kind.decode("latin-1"))
        if struct.unpack(">I", crc)[0] != zlib.crc32(kind + data) & 0xFFFFFFFF:
            raise PngError("bad checksum in %s chunk" % kind.decode("latin-1"))
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", data)
        elif kind == b"PLTE":
            palette = data
        elif kind == b"tRNS":
            alpha = data
        elif kind == b"IDAT":
            idat += data
        elif kind == b"IEND":
            break
    if header is None:
        raise PngError("no IHDR chunk")
    width, height, depth, color, _, _, interlace = header
    if depth != 8 or interlace != 0:
        raise PngError("only 8-bit non-interlaced images are read (depth %d, interlace %d)" % (depth, interlace))
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}.get(color)
    if channels is None:
        raise PngError("unknown colour type %d" % color)
    try:
        raw = zlib.decompress(bytes(idat))
    except zlib.error as e:
        raise PngError("image data does not inflate: %s" % e)
    pixels = _unfilter(raw, width, height, channels)
    if color == 6:
        return width, height, pixels
    n = width * height
    out = bytearray(n * 4)
    if color == 2:
        out[0::4] = pixels[0::3]
        out[1::4] = pixels[1::3]
        out[2::4] = pixels[2::3]
        out[3::4] = b"\xff" * n
    elif color == 0:
        out[0::4] = pixels
        out[1::4] = pixels
        out[2::4] = pixels
        out[3::4] = b"\xff" * n
    elif color == 4:
        out[0::4] = pixels[0::2]
        out[1::4] = pixels[0::2]
        out[2::4] = pixels[0::2]
        out[3::4] = pixels[1::2]
    else:
        table = bytearray()
        for i in range(256):
            rgb = palette[i * 3:i * 3 + 3] or b"\0\0\0"
            table += rgb + (alpha[i:i + 1] or b"\xff")
        for i, index in enumerate(pixels):
            out[i * 4:i * 4 + 4] = table[index * 4:index * 4 + 4]
    return width, height, out


def read(path):
    with open(path, "rb") as f:
        return decode(f.read())


def stats(width, height, rgba):
    """Distinct colours (up to a cap) and the spread of brightness: a blank picture has one colour."""
    colours = set()
    lo, hi = 255 * 3, 0
    for i in range(0, len(rgba), 4 * 7):  # a sample is enough to tell a picture from a blank one
        r, g, b = rgba[i], rgba[i + 1], rgba[i + 2]
        if len(colours) < 4096:
            colours.add((r, g, b))
        s = r + g + b
        lo = min(lo, s)
        hi = max(hi, s)
    return len(colours), hi - lo
