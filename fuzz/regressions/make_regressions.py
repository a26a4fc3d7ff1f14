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


# config_record: a configuration file (found by that target, kept as found, zlib-compressed and in
# base64) whose profile's saved game sets a unit's position to NaN.
UNIT_POSITION_NAN = (
    'eNoBQwm89jl8Yiv9fsug7ObMaRhEJ70VtZgoRjlyvhVpoI46IQx28yGzazYTxMahJzi4a/TdCZMokGS8V+2RIkS8RUINihseOO1m'
    'LmdaPCcoplJ21Cn5VZpF84jDfjKI1usnsU24VdmMoWo7nj4jPKdp5wvXpOLznWw9/eNZisZZLfWvI2NH1MC0/3otx1SaEWvejWxG'
    'o/SMj1+PjgEWAceriH2kpr0HCT6LvV/bWnr0vIvhkz8o98fgy2Xav1aeHkcZn1kASmzkYnH1lNrlEpOVkB7BG1uKWMCEAWxqs08B'
    '1Bs/LgbGU0FBm1zYxVRSa1ncgWMOeMA1S/5RR3/rauiSYMMaLYpY7X1muVlPv0BiQad3V/TJmSvBEwpGjQ290jST2a2iWv3wV0h0'
    'aHgLvqu7EQ+Bz1ttzsVugpYG/ROBn3B6TgBIy8/aGxosh/Ghvxl0j/W28CXh3cbOFj4Rgl2nJJds/ExyajqgSfF0wv1gbMCmSjuB'
    'fj6oNiKhUR2Cbn8iQXLEzACJQEJPfHL2tXzQ9v9xj27z3vjgrmYKPJB4bJRbDlecrqjwCE5796z4wx6i2qkqcS954zIvndOyOKV7'
    'qMiYMDQkC+KftpYS4uxoYlrE4YGcSO8TjhA7UfKG4SIomGWkAFi58INScriWNzsK2zg/TyG2jNGHi09d4FjWvJXnf5bWF4Ijv7bd'
    'mg4ur0DF2mUgZEt8acJfEA0RzRmr/or/yQNeqm5hwEZ7tle33LWXjuM0tmmkiW93PZOkOQ+HTWtg4hnKUx9EdXkc2l7ih0lMYJCf'
    'iqHUU3fge1RUvQRC4g2QV8ppyHLWYPtDMsdjBFYhix4vZB2R2ImY/QzInlss61QPVzMQkzCYHo+MrGAn3vyzQY2Wyez59bvDQv1x'
    'hrZ/N5Mqcsd3xJAGztKsVYNp3wSS+X9BXGEUrMH80fHvB0p9D/5GVGgHm3pkRmwJP6JZZo0RZABcSdAHbT9AZog4XgOI5TO1DjUc'
    'jKzie188n1rF233jZkmQfXBktei0tJAlMXTTLwYj0Hmk88rQcjEZ/WsLRPoELOuMK/GPLOopj1Br03N60iZ9jPhF9mrzTkzEw0g8'
    'BIKd8/9eNHgrassbHbA5ffWpmJM8NvV3W+WqLH8i6Ku2TerGhUWxuQeQIWkP11OIBzSaXkIPh8f22SfRmMDMZ87U2oxolNoec3Zt'
    'XKMSJeYyMxJA5IFLdRxuDHYuub/lg1dKWd+3R9O9ILFmgoUBVFAhOJL8R76JboHA4KtfCkyAngD+ERhulnNHfHkm9yMnQX0a1bYO'
    'uHdRXiZCiU13yZjdFB6bx8uLY7TfKOBBoJaS4E5Lh/bwkaZiN5WoWid8RQl2UlMVeJBwKL33t6ZQgDQiimcoTKJHFsFL6Kc+jsfW'
    'B//2mIUYPxzH/nCLS7nV9osumJFCCRPKbpessVf3DTM1QBgkaFrnJ8vHvHd7jodKf6dEkBMpBQm6Sf6lRWlRtJGl2vdYKE232VzM'
    'LPXwHKAuZRKw/sFWBA2wiF9R7/K+p9O5SegxScQqfUO4DbNINjbzAgyCVAn20VQq5CvjnRelzcswOB8ZfDz1WlCUUHBm8FgtCwPT'
    'reHfdvScG5z1mfJi/QKiIht4yZt/kiRSpQhGgbl/M3vkI27wcDzpHEia7aIfPyjM9tYulh6W6Z4NzDrRXTKRXpUzz386sgbfiP9v'
    'axZqj9kVhnoiuwJcemNuJCcZSxvxXKLBlx8DBajbAZs6M/5EoNvFWF7710mRq/lr/YBzmc0idmgoYfluV5zP6ewmwwTDUWbTBM8G'
    'oidScwO/J9xpQMPmZ5XBggcksITwJJ+WgDT+d+pCd2NGgaad+K+9Jtd1eEHvJJESF72WIKMAB0zWnYof1HNskaA3U+0Sdo7hpXCE'
    'iXTKGR5eYJMZa7Jmdp3OI2oJBItua2SRTif0UbJG2bJMUg0XSdvNFV0b9KGP6dPUmNdYViPX8BE1MKljkKJ2bLD1/axWEAOjT71K'
    '1IihFB6EABnXhR4FS6LQsYqOHRsskRSit0gPDb9LuOBjfNk1fUWBkUCN0S/IgLjr2PWk3uKeLgrloKCSI8OgljHYo56ko5Gf6qOb'
    '0CK8sj7zrFGKGIqA6md3e8h4g7/Nqti0fVctaQGhtkxLybLNA+KA46WEG6GhXR9F6vhatZ7iDALgto10vf8SKn4BZ59X5fasA9EZ'
    'ul1KKjgjZH6Ph9m3vczKAcx8W4+dgEi5KWc3BxjbfLFkTRlKhcT5aOA92S9tquZQdY/GlKqh432FkDqPdQAO22DDLUOOgrIgRz0C'
    'YMl8Uplyo7JGlIdG/DCEffHe8Cm+4RSLAA0vtbaV7nTSRaJUOqThGIn7X3WtemLZn5ej28QACZlyjWf7BFZy9D1ovtH3pKuinuf6'
    '6xcLbLw3yEvNQCVRgoqaK3zkCvydBjv9L5oLr7fLHV4qh1J90CWXJrWGf1Nw1loGAyse9SqbIcEI1Tn4TmiIq+mgOBjLCHLk6Tip'
    'UjbmVdeXAO4JFNbNZaQ1Gcd2mZfaQwZzdI03ObJXIIGLulDvmp0id+WnfRSJf4lN711YCnDFFYpEH4/dm5HVYI+fN+lLNZNaFg5+'
    'nTG01w1vhI+HVGCRWA8VM+lf+a+XcNQtL5pMA+/lCFuFYaVMCFPg2OvRyVPMinO7pg2hqQbKwy3MR9x+zQwGAYvqgq3SZEVbhKqQ'
    'Tq31ljJWq5JB9ch0s6zLZxFGqwqShd8Nxg/NGzcIXWoAgLdxaJNM/n9H65v4VXNf6BsxzUIFzWe/zyyHFfVaW4YUGcf1AaD6Bv0M'
    'ENq9MjTllHKoPiTddo4pF+wAos8Pd9C8h7Sj8jXIZJTc2UlKm6Qi4PbIdCrVOKQKesq18rw4xVHn35yQoQXx225ejyH7nqLJdhTo'
    'TfpW5Ukh2p2vTGLXioHngEwjCSXtJvd72yeGZMl8m7bbfvsC0y9+q8urcaQBHTinkrQMCPLNj8iH+ywCyJaFWdSbwOLBbM9Nd/cZ'
    'nepD1SIunruOOw0EuTBep7kkMXCjjjKUnPrR+4LWYF92HFlX7raIvyC7MrWtBwZ2BJb7/U7N60QiAAReDwh5EyeMjkC2FcbGChfx'
    'aggPfFgsSawRhfAUNj/5N41BAY4iUxPN0uFEqTwenmvXA+fypsQqvFn9v9K28Z5R/jIzGIvgSoqE'
)

# saved_game: a level record (found by that target, kept as found, zlib-compressed and in base64)
# whose dog names room 0 in its unit part and another room in its object part.
UNIT_SECOND_ROOM = (
    'eNpjYGBguOPCwLDjEAMaYELmMCJzAg+DBRjB4oyoihgdnPjBnP9AwMDQYA+hYSIIHhGAxRmEGbHIQIxhc2ZoYHTGa8QCoixqsIcz'
    'GBHErJkz7ZAtRHY7I3qo0NvvEPkB8bvhwPkdj+eoEGBE+J0ZiBe1MTKYEB0GyR4MDCroNuFUnQJUDTObkaBqUBY1V4QoiPSA5UgG'
    'hqUkuZARJssJzfXERBhIPchrZAOgAQAkFqI4'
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

    # config_record: a saved game in a profile put a unit at a position that is no number; the
    # start of play converted it to int (undefined). The unit's record refuses floats that are
    # no numbers and points outside the saved game's coordinates now.
    inputs.append(('config_record', 'unit_position_nan.cfg',
                   zlib.decompress(base64.b64decode(''.join(UNIT_POSITION_NAN)))))

    # saved_game: a unit record whose second room id (room 0, none of the level's) differed from
    # its object part's: read unchecked, it moved the unit there, and the next save of that
    # game was refused. The second id must now be the object part's.
    inputs.append(('saved_game', 'unit_second_room_id',
                   zlib.decompress(base64.b64decode(''.join(UNIT_SECOND_ROOM)))))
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
