#!/usr/bin/env python3
"""Writes the regression seeds of the fuzz targets: inputs that once crashed, hung or ran a
target out of memory, rebuilt byte by byte from what the fix's commit and its test describe,
one folder per target (fuzz/regressions/<target>/). scripts/fuzz.sh hands each folder to its
target beside the seed corpus, so every run starts by replaying them. README.md says where
each input comes from.

  make_regressions.py <regressions folder>           writes every input
  make_regressions.py --check <regressions folder>   fails when an input is missing or differs

The Ogg input is the committed seed fuzz/corpus/ogg_reader/mono.ogg (written by soundgen)
with one header field changed and its page checksum made again.
"""
import base64
import os
import struct
import sys
import zlib

FUZZ = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def riff_wave(chunks):
    body = b'WAVE'
    for chunk_id, data in chunks:
        body += chunk_id + struct.pack('<I', len(data)) + data
        if len(data) % 2:
            body += b'\0'
    return b'RIFF' + struct.pack('<I', len(body)) + body


def format_chunk(tag, channels, rate, block_align, bits):
    average = rate * block_align
    return b'fmt ', struct.pack('<HHIIHH', tag, channels, rate, average & 0xFFFFFFFF, block_align, bits)


def ogg_crc(data):
    crc = 0
    for byte in data:
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) if crc & 0x80000000 else crc << 1
            crc &= 0xFFFFFFFF
    return crc


def repair_page_of(data, at):
    """Makes the CRC of the Ogg page that holds the byte at `at` right again."""
    page = data.rfind(b'OggS', 0, at + 1)
    segments = data[page + 26]
    length = 27 + segments + sum(data[page + 27:page + 27 + segments])
    assert page + length > at, 'the byte lies in no page'
    struct.pack_into('<I', data, page + 22, 0)
    struct.pack_into('<I', data, page + 22, ogg_crc(data[page:page + length]))


def with_vorbis_rate(ogg, rate):
    """The file with the identification header's rate changed and its page's CRC made again."""
    data = bytearray(ogg)
    header = data.find(b'\x01vorbis')
    assert header >= 0, 'no Vorbis identification header'
    struct.pack_into('<I', data, header + 12, rate)
    repair_page_of(data, header)
    return bytes(data)


def with_setup_bits_flipped(ogg, offset, bits):
    """The file with bits of the setup header's byte at `offset` flipped, its page's CRC made again."""
    data = bytearray(ogg)
    setup = data.find(b'\x05vorbis')
    assert setup >= 0, 'no Vorbis setup header'
    data[setup + offset] ^= bits
    repair_page_of(data, setup + offset)
    return bytes(data)


# The input the ogg_reader target found (3850 bytes, reduced by libFuzzer's -minimize_crash to
# 2883), kept as it is: zlib-compressed and in base64.
SECOND_STREAM_LEAK = (
    'eNrtVm9MU1cUv68IPP65hxZTEFiLVPtY6yiCE8SkvFGlDyv11aLUkKCPCgVEsNSIuqRIcYjEGCwNMm0Go400hqgLZpJsUYbV'
    'iNQ/gMZlUTATVDQxc1mW+GE771GI2Zd90H3z5r5737nn3PO795xzz70FZWV6JECBsqmQKeD6rRfOfI0lYvv27N1ptnADAiIg'
    'Ubz55sELb49nnHpcwM1E787EoK86ExQbmfv3fCkOmlWSDrxt5prylQV7y8RV5p2F/KhYI05LTUtN/SI1XSxjTKVW1lxdJlZX'
    '7zPv3VO921RdR3K6seBZHdHUl4WAgaFIRiiRxuppFm9nGDI4gdVt35DAjmWul5QS+mZNrPtgQUr7NvpGNLONVCfoN+o17YwT'
    '/lihPk+iv680dVmE+Uc0YdIqbV/dkvxnp1incn0C6zfSZ9j7SpBjGE2XRZS1S1oqzFp/7dnOQ6lZ7d2U7Kfrj5jniqaW7S0/'
    'PojTzyjsonzzVXyH5VX/+K90xTUR26r0XXuilx2+c8LArROpFmD8msMRGtRFqjfbOIYqBNmQUF0rvF4bv6EteVjAi6gQ5wbZ'
    '8UlZ2zJNW2mR01Tk9NQ7z172fv62b+VM36sXAwvtR84tQDcQEkkTrQspc2seQU71iFg7QeFRDeoYyx0j3mfR0beIbX7x0x6q'
    'JLOUaGxtCI2hbmaGJllpMkT6QyHliyfiLlIIH0GpeYvE5jioAR/muULKXTjUAN02hXU+4yp6/yKuT5w4mgQ1QJd34/tdYc2e'
    'sADdKRO4SEG3WfD/YAHQ/u53sADI9fxD7Otj+Vj+o8BxwmvgO0+ERxVFo6EwtAbOPUJXauOHIdyv18ojEJIP34MUeV6eP/re'
    'eAsQilwDXYcuBADDUC6GRJHqUeQMPi+3ebD0qIl6dDeoYzmCnK6bQIgoafQMPUFNXHLphrktT/KcT+tfZ2sXq/e7PEeTckff'
    '5EZ7ntd34+N/ZI/avQdc5kGr+m56g6zTg5BNEArpbGm6dEmoLL1UiohFqEQn1PyefXuxenSLwdA0Xe+StXSbvd6ZwTfZBUKY'
    'aBi3SlpcZZ2eXm/fzAChvr1KC5IPrMUdHlDJSd5M26gXakc5SVOsN6XFY+70vhi4GJl7N12rNxRvdXLY3oE+ECQ4lK3W4qIQ'
    'UMcJfTaMxkFbu6ko5Kx3ZqBPPrxaZSh+YDU9dGIAd1E+fCnqihWy6+7t4IOGIKSyRde1bTZFr+6smcRgD2pEBEOO/c6xk471'
    'JdsXUUMddh11tscBd02MfRGd4j6so/K6ShmG7nWEU6S0SZcjczsISPJrwc9reT+Hod8wRNjFQ3ApaMJi2VuZ02J7q3LqtIWh'
    'fSKLP5OUsq2Z06cd96CxbKKfn4axFe46P5AnGZ7UkDwJuFkgIkC28Hi4I6qED0+XJJ+9c6IdqVKQ7WqtfJgzq1Z/Mln7Boyu'
    'NYwna0b5EUO9a/pot6zF4+W9sTlda3g6wNHlXi+9T82LFMdwA+CIiFEhZ8kHTfJvwLLel4OXtPoMsH/DDO+PmuLxOsPDGIRc'
    'EDFbSn5+ga9Qsw18zKRBbFMEQ0t6HFQe2XSCCZdAZg1aCDfgckcDXG4C1AthKWFo0u1gktywIfjbckvDkfQHbii8C6lehofa'
    'zuBLCzesIeMi5HxUwmpEjQRLMBUKX7jELXbcMx67XIgrQ7oc943nlOW3MkmyH3yVw/o1GtInqoxKgZ1UKnydbI3C7jAeU/p+'
    'aSS8/UvYc5en4u01CreociQDfOpX3u+s9K8LldQdhz+Lfx0uOTTSP2W0+HNwSdWrDHDdQgrGbudMx9W9zsEnLSOZ02QESq2v'
    'QTb6fO2R9p7vB+9O8Ga6jCG7kuaC5A5MtsNiucDBJfzeehxpvo5ZBkNreq1+LqJ03KbbmJsdHFwXJyd1j3EMguJNQvfy67Dz'
    'xhlj8IQ5BgltVmiAwTD5iiaCkrkDQODBAIM297qFcwzHPa6dMzbpdjL5AUYbzbXzXnAYK8j2ebn+Me6gBIAqyECWCiEDgTAH'
    'pOh3GCsD08aMFUAyKbP6EPo2iEsyy1IUQ5tW9WULNgjTNqogxsRIfGUBIRLLRE1ilQibvc8x2yfI1oPw5uZd/gkkydnR0HV1'
    'EkuCTEuo5nMkVnBgxPRX4taZR5+W7Xnc/+dX8QX/fggjBE9h66m8trmH8LuP17nHU0Jcx8g/jhjgcA=='
)


def pixel_format(selector, masks):
    return bytes([selector]) + b''.join(struct.pack('<I', mask) for mask in masks)


def regressions():
    inputs = []

    # wav_reader: an IMA ADPCM stream declaring 1073763874 Hz. Its lead-in and tail silences,
    # padded to their durations at that rate, took a gigabyte and minutes to read (the WAV
    # reader now refuses rates above 200000 Hz).
    block = bytes((i * 37 + 11) & 0xFF for i in range(256))
    inputs.append(('wav_reader', 'ima_rate_1073763874.wav',
                   riff_wave([format_chunk(17, 1, 1073763874, 256, 4), (b'data', block)])))

    # ogg_reader: a stream declaring 2147483647 Hz made the same silences take 2.6 GB; the
    # target ran out of memory or time (the Ogg reader refuses such rates since).
    with open(os.path.join(FUZZ, 'corpus', 'ogg_reader', 'mono.ogg'), 'rb') as seed:
        mono = seed.read()
    inputs.append(('ogg_reader', 'rate_2147483647.ogg', with_vorbis_rate(mono, 2147483647)))

    # ogg_reader: one bit flipped in the setup header's codebook data (found by this target's
    # checksum-repairing mutator in its first run): the headers read, but the codebooks cannot
    # be set up, so the first read fails (OV_EBADLINK) and leaves vorbisfile's decoder half
    # made; the reader read again and libvorbis divided by zero (SIGFPE). A failed read now
    # ends the stream.
    inputs.append(('ogg_reader', 'setup_bit_flip_divides_by_zero.ogg', with_setup_bits_flipped(mono, 1063, 0x04)))

    # ogg_reader: a chained file whose second stream's headers do not read (found by this
    # target): the system's Ogg Vorbis file library fails the open and keeps the 8-byte
    # serial-number list it read for the second stream. Not ours to free: the target tells the
    # leak checker so.
    inputs.append(('ogg_reader', 'second_stream_headers_fail.ogg',
                   zlib.decompress(base64.b64decode(''.join(SECOND_STREAM_LEAK)))))

    # settings: a timer multiplier of 1e20 (digits only, as the settings reader takes them).
    # The scaled clock reading was converted to a 64-bit integer without a bound, undefined
    # beyond its range; the timer now holds its readings within it.
    inputs.append(('settings', 'timer_multiplier_1e20.xml',
                   b'<settings timer_multiplier="100000000000000000000"/>\n'))

    # pixels: 32-bit pixels whose alpha mask covers all 32 bits, converted to 5-6-5 with both
    # dither modes on: the dropped alpha's mask and its shift by 32 bits were undefined.
    rgba_overlapping = pixel_format(3, [0xFF, 0xFF00, 0xFF0000, 0xFFFFFFFF])
    rgb565 = pixel_format(1, [0xF800, 0x07E0, 0x001F, 0])
    inputs.append(('pixels', 'dropped_32bit_channel_dithered',
                   rgba_overlapping + rgb565 + bytes([1, 0, 0, 0x05, 1, 1]) +
                   bytes([0xF8, 0xFC, 0xF8, 0x12, 0x00, 0x00, 0x00, 0xFF])))

    # named_settings: floats beyond the float range, read as doubles and narrowed (undefined
    # there), and integers beyond 32 bits.
    inputs.append(('named_settings', 'numbers_out_of_range.xml',
                   b"<global far='1e300.' rgb='1e300,0,0,0' near='-1e39' big='2147483648' "
                   b"huge='99999999999999999999'/>\n"))

    # png_reader: a grey picture whose second chunk (a suggested palette) declares 771 MB in a
    # file of 120 bytes (found by this target, kept as found): libpng took a buffer of the
    # declared length and cleared it before reading a byte of the chunk, which ran the target
    # out of time. The reader now has libpng skip the chunks it has no use for, unread.
    inputs.append(('png_reader', 'suggested_palette_771mb.png', base64.b64decode(
        'iVBORw0KGgoAAAANSUhEUgAAAAUAAAABBAAAAAD2ZdYuLgAAAHNQTFRFAAAA/wAAAP8AAAD/m8AT3AAAAAN0Uk5T'
        'AID/7PezGAAAABdJREFUCJljYFBgYlBiUGBgUmKxvw0tAAlWAO9wOIyJAAAAAElFTkSuQmCC')))
    return inputs


def main(argv):
    check = len(argv) == 3 and argv[1] == '--check'
    if not (len(argv) == 2 or check):
        print('usage: make_regressions.py [--check] <regressions folder>', file=sys.stderr)
        return 2
    folder = argv[-1]
    failures = 0
    for target, name, data in regressions():
        path = os.path.join(folder, target, name)
        if check:
            try:
                with open(path, 'rb') as committed:
                    same = committed.read() == data
            except OSError:
                same = False
            if not same:
                print('%s: missing or differs from what make_regressions.py makes' % path, file=sys.stderr)
                failures += 1
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as out:
            out.write(data)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
