#!/usr/bin/env python3
"""Writes track.nmea: four $GPRMC fixes 0.2 s apart, walking north from 48 deg 7' N, 11 deg 31' E.

One minute of latitude is 1852 m, so the fixes lie 0 m, 50 m, 200 m and 210 m north of the first.
A $GPGSV line without a position sits between them, as a receiver would send it.
Run it from this folder: ./make-track.py > track.nmea
"""

from functools import reduce


def sentence(body):
    checksum = reduce(lambda c, ch: c ^ ord(ch), body, 0)
    return "$%s*%02X" % (body, checksum)


def rmc(time, lat_minutes):
    return sentence("GPRMC,%s,A,48%07.4f,N,01131.0000,E,0.0,0.0,070323,,,A" % (time, lat_minutes))


north_metres = [0, 50, 200, 210]
for i, metres in enumerate(north_metres):
    print(rmc("1200%05.2f" % (i * 0.2), 7 + metres / 1852.0))
    if i == 0:
        print(sentence("GPGSV,1,1,01,07,45,090,40"))
