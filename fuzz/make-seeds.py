#!/usr/bin/env python3
"""Writes the seeds of the channel, form and window fuzzers (fuzz/seeds/*). Run it again
after a change to the formats; the picture decoders' seeds are real files and stay."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def put(folder, name, data):
    path = os.path.join(HERE, "seeds", folder, name)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def info_stream(w, h, colours=256, pixels=None, compression=0):
    rows = ((w + 3) & ~3) * abs(h)
    head = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, compression, 0, 0, 0, colours, 0)
    palette = b"".join(bytes([i, 255 - i, i // 2, 0]) for i in range(colours or 256))
    body = pixels if pixels is not None else bytes((x * 7) & 255 for x in range(rows))
    return head + palette + body


def core_stream(w, h):
    head = struct.pack("<IHHHH", 12, w, h, 1, 8)
    palette = b"".join(bytes([i, i, 255 - i]) for i in range(256))
    return head + palette + bytes(((w + 3) & ~3) * h)


FILE_HEADER = b"BM" + bytes(12)

# First byte: bit 0 alpha mode, bit 1 a file header ahead.
put("channel", "empty", b"\x00" + bytes(4))
put("channel", "colour-3x2", b"\x00" + info_stream(3, 2))
put("channel", "alpha-5x3", b"\x01" + info_stream(5, 3))
put("channel", "file-4x4-16colours", b"\x02" + FILE_HEADER + info_stream(4, 4, colours=16))
put("channel", "top-down-2x3", b"\x01" + info_stream(2, -3))
put("channel", "core-3x1", b"\x00" + core_stream(3, 1))
rle = bytes([2, 5, 0, 0, 2, 9, 0, 1])  # two rows of two pixels, end of bitmap
put("channel", "rle8-2x2", b"\x03" + FILE_HEADER + info_stream(2, 2, pixels=rle, compression=1))
put("channel", "short-palette", b"\x00" + info_stream(3, 2)[:300])
put("channel", "wide-and-empty", b"\x00" + struct.pack("<IiiHH", 40, 805306373, 0, 1, 8) + bytes(26))


def hex_block(data, indent="    "):
    lines = [data[i:i + 32].hex().upper() for i in range(0, len(data), 32)]
    return "{\n" + "\n".join(indent + "  " + l for l in lines) + "}"


def png(w, h):
    raw = b"".join(b"\x00" + bytes((x * 40 + y * 20) & 255 for x in range(w * 3)) for y in range(h))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


mask = info_stream(4, 3)
forms = {
    "plain": "object Form1: TForm\n  Caption = 'Plain'\n  ClientWidth = 200\n"
             "  ClientHeight = 120\n  Color = clTeal\nend\n",
    "controls": "object Form1: TForm\n  Left = 10\n  Top = 20\n  Caption = 'It''s'#13#10'two'\n"
                "  Font.Height = -12\n  Font.Style = [fsBold]\n"
                "  object Panel1: TPanel\n    Left = 8\n    Top = 8\n    Width = 100\n"
                "    Height = 60\n    BevelOuter = bvLowered\n    Caption = 'P'\n"
                "    object Label1: TLabel\n      Left = 4\n      Top = 4\n      Caption = 'Label'\n"
                "      Font.Height = -11\n      ParentFont = False\n    end\n  end\n"
                "  object Button1: TButton\n    Left = 120\n    Top = 8\n    Width = 60\n"
                "    Height = 24\n    Caption = 'OK'\n    ModalResult = 1\n  end\n"
                "  object Timer1: TTimer\n    Interval = 50\n  end\nend\n",
    "layers": "object Form1: TForm\n  ClientWidth = 160\n  ClientHeight = 100\n"
              "  object Layer1: TLayer\n    Left = 10\n    Top = 10\n    Width = 80\n"
              "    Height = 60\n    Caption = 'Hi'\n    CaptionFX = tfxEmboss\n"
              "    Mask.Data = " + hex_block(mask) + "\n    MaskAlign = aTile\n"
              "    Color = clNone\n    ParentColor = False\n    OffsetLeft = 2\n"
              "    object Inner: TLayer\n      Left = 5\n      Top = 5\n      Width = 20\n"
              "      Height = 20\n      Color = 255\n      ParentColor = False\n"
              "      Font.Height = -11\n      ParentFont = False\n    end\n  end\nend\n",
    "button": "object Form1: TForm\n  object Star: TButtonLayer\n    Left = 4\n    Top = 4\n"
              "    Glyph.Data = " + hex_block(info_stream(5, 4)) + "\n    GlyphActive = 128\n"
              "  end\nend\n",
    "image": "object Form1: TForm\n  object Photo: TImageLayer\n    Width = 40\n    Height = 30\n"
             "    Image.Data = " + hex_block(b"\x09TPngImage" + png(6, 4)) + "\n"
             "    ImageAlign = aStretch\n  end\nend\n",
    "glyph-wide-and-empty": "object Form1: TForm\n  object B: TButtonLayer\n    Glyph.Data = "
              + hex_block(struct.pack("<IiiHH", 40, 805306373, 0, 0, 8) + bytes(26 + 1024))
              + "\n  end\nend\n",
    "font-not-parent": "object Form1: TForm\n  Font.Height = -12\n  object L: TLayer\n"
                       "    Font.Height = -11\n    ParentFont = False\n  end\nend\n",
}
for name, text in forms.items():
    put("form", name, text)
    put("form_roundtrip", name, text)

# Window operations: four bytes each (what, which, a, b); see Fuzz_windows.cpp.
put("windows", "layers-and-moves", bytes([0, 0, 20, 30, 0, 0, 50, 10, 1, 1, 5, 5, 11, 0, 0, 0,
                                          2, 0, 40, 40, 11, 0, 0, 0, 3, 1, 60, 20]))
put("windows", "masks-and-hiding", bytes([0, 0, 10, 10, 7, 0, 1, 33, 8, 0, 3, 0, 11, 0, 0, 0,
                                          4, 0, 0, 0, 11, 0, 0, 0, 4, 0, 0, 0, 6, 0, 2, 0]))
put("windows", "nesting-and-freeing", bytes([1, 0, 5, 5, 0, 1, 10, 20, 0, 2, 30, 7, 5, 1, 1, 0,
                                             11, 0, 0, 0, 10, 0, 0, 0, 9, 0, 2, 7]))
