#!/usr/bin/python3
"""Generates the region files of the continents and of the USA (data/map/
map2.dat .. map8.dat) and their identifier tables (docs/map_regions.md).

Sources (see data/README): Natural Earth's admin-0 countries at 1:50m from
the npm package world-atlas 2.0.2, and the U.S. Census Bureau's states from
the npm package us-atlas 3.0.1, both TopoJSON. "--fetch" gets the two
packages with "npm pack" into the source folder (default build/atlas/ of
the source tree, or --sources DIR) and checks their SHA-1 sums; the build
never downloads. The TopoJSON is decoded here.

Each region file is a little-endian stream of 32-bit values in blocks of 20:
every polygon is preceded by its identifier times 1000 and the separator
-1, its points are pairs of longitude + 180 and latitude + 90 in
thousandths of a degree, and -9000 ends the stream. Rings that cross the
date line are cut there; holes (enclaves) are joined to their outer ring
by a cut, so that filling one polygon leaves them open.

"--check" compares the committed files with what the generator makes (exit
77 when the sources have not been fetched).
"""
import hashlib
import io
import json
import os
import subprocess
import sys
import tarfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from generated import ROOT, write_or_check  # noqa: E402

SKIP = 77
PACKAGES = {
    "world-atlas-2.0.2.tgz": ("world-atlas@2.0.2", "4bca4a578f3a413bd409c3f07f2054fe7375824f"),
    "us-atlas-3.0.1.tgz": ("us-atlas@3.0.1", "367d64e4b31d3f945827710f1a43813c38e17d6b"),
}
COUNTRIES = ("world-atlas-2.0.2.tgz", "package/countries-50m.json", "countries")
STATES = ("us-atlas-3.0.1.tgz", "package/states-10m.json", "states")
END = -9000
SEP = -1
BLOCK = 20

# ---- Region tables ---------------------------------------------------------
#
# A region: (identifier, name, ISO code, sources). A source is a feature
# name of the data set, or (feature name, boxes) for the parts of a feature
# whose bounding-box centre lies in one of the boxes (west, east, south,
# north), or (feature name, None, intervals) for the feature cut to those
# longitude intervals. Parts not taken by a box of another region of the
# same set belong to the region that names the feature plainly; of those,
# only the parts inside the set's own boxes count (so France in Europe is
# metropolitan France).

EUROPE_BOX = [(-32, 70, 34, 82)]
ASIA_BOX = [(25, 180, -12, 82), (-180, -160, 60, 75)]
AFRICA_BOX = [(-26, 64, -47, 38)]
OCEANIA_BOX = [(110, 180, -56, 25), (-180, -120, -56, 25)]
NORTH_BOX = [(-180, -10, 5, 90), (165, 180, 45, 60)]
SOUTH_BOX = [(-92, -30, -60, 14)]
USA_BOX = [(-180, 180, -90, 90)]

EUROPE_GROUPS = {15: (34, 35, 40, 43, 45), 29: (36, 44), 31: (33, 37, 38, 39, 41, 42, 46)}

EUROPE = [
    (1, "Albania", "ALB", ["Albania"]),
    (2, "Austria", "AUT", ["Austria"]),
    (3, "Belarus", "BLR", ["Belarus"]),
    (4, "Belgium", "BEL", ["Belgium"]),
    (5, "Bosnia and Herzegovina", "BIH", ["Bosnia and Herz."]),
    (6, "Bulgaria", "BGR", ["Bulgaria"]),
    (7, "Croatia", "HRV", ["Croatia"]),
    (8, "Czechia", "CZE", ["Czechia"]),
    (9, "Estonia", "EST", ["Estonia"]),
    (10, "Finland", "FIN", ["Finland", "Åland"]),
    (11, "France", "FRA", ["France"]),
    (12, "Germany", "DEU", ["Germany"]),
    (13, "Hungary", "HUN", ["Hungary"]),
    (14, "Iceland", "ISL", ["Iceland"]),
    (15, "United Kingdom (Great Britain and the islands not listed)", "GBR", ["United Kingdom"]),
    (16, "Ireland", "IRL", ["Ireland"]),
    (17, "Italy", "ITA", ["Italy"]),
    (18, "Latvia", "LVA", ["Latvia"]),
    (19, "Lithuania", "LTU", ["Lithuania"]),
    (20, "Luxembourg", "LUX", ["Luxembourg"]),
    (21, "Moldova", "MDA", ["Moldova"]),
    (22, "Montenegro", "MNE", ["Montenegro"]),
    (23, "Netherlands", "NLD", ["Netherlands"]),
    (24, "North Macedonia", "MKD", ["Macedonia"]),
    (25, "Norway", "NOR", ["Norway"]),
    (26, "Poland", "POL", ["Poland"]),
    (27, "Portugal", "PRT", ["Portugal"]),
    (28, "Romania", "ROU", ["Romania"]),
    (29, "Denmark (Jutland and the islands not listed)", "DNK", ["Denmark"]),
    (30, "Russia (west of 60 degrees east)", "RUS", [("Russia", None, [(0, 60)])]),
    (31, "Greece (the mainland and the islands not listed)", "GRC", ["Greece"]),
    (32, "Serbia and Kosovo", "SRB XKX", ["Serbia", "Kosovo"]),
    (33, "Crete", "GR-M", [("Greece", [(23.3, 26.5, 34.7, 35.8)])]),
    (34, "Northern Ireland", "GB-NIR", [("United Kingdom", [(-8.5, -5.3, 53.9, 55.5)])]),
    (35, "Isle of Man", "IMN", ["Isle of Man"]),
    (36, "Faroe Islands", "FRO", ["Faeroe Is."]),
    (37, "Euboea", "GRC", [("Greece", [(22.8, 24.2, 38.1, 39.05)])]),
    (38, "Ionian Islands", "GR-F", [("Greece", [(19.3, 21.2, 37.5, 39.9)])]),
    (39, "North Aegean Islands", "GR-K", [("Greece", [(25.6, 27.0, 37.5, 39.5), (24.9, 26.0, 39.5, 40.6)])]),
    (40, "Jersey", "JEY", ["Jersey"]),
    (41, "Cyclades", "GRC", [("Greece", [(24.2, 25.95, 36.3, 38.0)])]),
    (42, "Dodecanese", "GRC", [("Greece", [(26.2, 28.4, 35.3, 37.5)])]),
    (43, "Guernsey", "GGY", ["Guernsey"]),
    (44, "Bornholm", "DNK", [("Denmark", [(14.5, 15.5, 54.8, 55.5)])]),
    (45, "Orkney and Shetland Islands", "GB-ORK GB-ZET", [("United Kingdom", [(-4.0, 0.0, 58.6, 61.0)])]),
    (46, "Northern Sporades", "GRC", [("Greece", [(23.4, 24.8, 38.7, 39.4)])]),
    (47, "Slovakia", "SVK", ["Slovakia"]),
    (48, "Slovenia", "SVN", ["Slovenia"]),
    (49, "Spain", "ESP", ["Spain"]),
    (50, "Sweden", "SWE", ["Sweden"]),
    (51, "Switzerland", "CHE", ["Switzerland"]),
    (52, "Ukraine", "UKR", ["Ukraine"]),
]

AFRICA = [
    (1, "Algeria", "DZA", ["Algeria"]),
    (2, "Angola", "AGO", ["Angola"]),
    (3, "Benin", "BEN", ["Benin"]),
    (4, "Botswana", "BWA", ["Botswana"]),
    (5, "Burkina Faso", "BFA", ["Burkina Faso"]),
    (6, "Burundi", "BDI", ["Burundi"]),
    (7, "Cameroon", "CMR", ["Cameroon"]),
    (8, "Central African Republic", "CAF", ["Central African Rep."]),
    (9, "Chad", "TCD", ["Chad"]),
    (10, "Comoros", "COM", ["Comoros"]),
    (11, "Congo", "COG", ["Congo"]),
    (12, "Côte d'Ivoire", "CIV", ["Côte d'Ivoire"]),
    (13, "Democratic Republic of the Congo", "COD", ["Dem. Rep. Congo"]),
    (14, "Djibouti", "DJI", ["Djibouti"]),
    (15, "Egypt", "EGY", ["Egypt"]),
    (16, "Equatorial Guinea", "GNQ", ["Eq. Guinea"]),
    (17, "Eritrea", "ERI", ["Eritrea"]),
    (18, "Eswatini", "SWZ", ["eSwatini"]),
    (19, "Ethiopia", "ETH", ["Ethiopia"]),
    (20, "Gabon", "GAB", ["Gabon"]),
    (21, "Gambia", "GMB", ["Gambia"]),
    (22, "Ghana", "GHA", ["Ghana"]),
    (23, "Guinea", "GIN", ["Guinea"]),
    (24, "Guinea-Bissau", "GNB", ["Guinea-Bissau"]),
    (25, "Kenya", "KEN", ["Kenya"]),
    (26, "Lesotho", "LSO", ["Lesotho"]),
    (27, "Liberia", "LBR", ["Liberia"]),
    (28, "Libya", "LBY", ["Libya"]),
    (29, "Madagascar", "MDG", ["Madagascar"]),
    (30, "Malawi", "MWI", ["Malawi"]),
    (31, "Mali", "MLI", ["Mali"]),
    (32, "Mauritania", "MRT", ["Mauritania"]),
    (33, "Morocco", "MAR", ["Morocco"]),
    (34, "Mozambique", "MOZ", ["Mozambique"]),
    (35, "Namibia", "NAM", ["Namibia"]),
    (36, "Niger", "NER", ["Niger"]),
    (37, "Nigeria", "NGA", ["Nigeria"]),
    (38, "Rwanda", "RWA", ["Rwanda"]),
    (39, "São Tomé and Príncipe", "STP", ["São Tomé and Principe"]),
    (40, "Senegal", "SEN", ["Senegal"]),
    (41, "Sierra Leone", "SLE", ["Sierra Leone"]),
    (42, "Somalia", "SOM", ["Somalia", "Somaliland"]),
    (43, "South Africa", "ZAF", ["South Africa"]),
    (44, "South Sudan", "SSD", ["S. Sudan"]),
    (45, "Sudan", "SDN", ["Sudan"]),
    (46, "Tanzania", "TZA", ["Tanzania"]),
    (47, "Togo", "TGO", ["Togo"]),
    (48, "Tunisia", "TUN", ["Tunisia"]),
    (49, "Uganda", "UGA", ["Uganda"]),
    (50, "Western Sahara", "ESH", ["W. Sahara"]),
    (51, "Zambia", "ZMB", ["Zambia"]),
    (52, "Zimbabwe", "ZWE", ["Zimbabwe"]),
]

ASIA = [
    (1, "Afghanistan", "AFG", ["Afghanistan"]),
    (2, "Armenia", "ARM", ["Armenia"]),
    (3, "Azerbaijan", "AZE", ["Azerbaijan"]),
    (4, "Bahrain", "BHR", ["Bahrain"]),
    (5, "Bangladesh", "BGD", ["Bangladesh"]),
    (6, "Bhutan", "BTN", ["Bhutan"]),
    (7, "Brunei", "BRN", ["Brunei"]),
    (8, "Cambodia", "KHM", ["Cambodia"]),
    (9, "China", "CHN", ["China"]),
    (10, "Cyprus", "CYP", ["Cyprus", "N. Cyprus"]),
    (11, "Georgia", "GEO", ["Georgia"]),
    (12, "Hong Kong and Macao", "HKG MAC", ["Hong Kong", "Macao"]),
    (13, "India", "IND", ["India"]),
    (14, "Indonesia", "IDN", ["Indonesia"]),
    (15, "Iran", "IRN", ["Iran"]),
    (16, "Iraq", "IRQ", ["Iraq"]),
    (17, "Israel", "ISR", ["Israel"]),
    (18, "Japan", "JPN", ["Japan"]),
    (19, "Jordan", "JOR", ["Jordan"]),
    (20, "Kazakhstan", "KAZ", ["Kazakhstan"]),
    (21, "Kuwait", "KWT", ["Kuwait"]),
    (22, "Kyrgyzstan", "KGZ", ["Kyrgyzstan"]),
    (23, "Laos", "LAO", ["Laos"]),
    (24, "Lebanon", "LBN", ["Lebanon"]),
    (25, "Malaysia", "MYS", ["Malaysia"]),
    (26, "Maldives", "MDV", ["Maldives"]),
    (27, "Mongolia", "MNG", ["Mongolia"]),
    (28, "Myanmar", "MMR", ["Myanmar"]),
    (29, "Nepal", "NPL", ["Nepal"]),
    (30, "North Korea", "PRK", ["North Korea"]),
    (31, "Oman", "OMN", ["Oman"]),
    (32, "Pakistan", "PAK", ["Pakistan"]),
    (33, "Palestine", "PSE", ["Palestine"]),
    (34, "Philippines", "PHL", ["Philippines"]),
    (35, "Qatar", "QAT", ["Qatar"]),
    (36, "Russia (east of 60 degrees east)", "RUS", [("Russia", None, [(60, 180), (-180, -160)])]),
    (37, "Saudi Arabia", "SAU", ["Saudi Arabia"]),
    (38, "Singapore", "SGP", ["Singapore"]),
    (39, "South Korea", "KOR", ["South Korea"]),
    (40, "Sri Lanka", "LKA", ["Sri Lanka"]),
    (41, "Syria", "SYR", ["Syria"]),
    (42, "Taiwan", "TWN", ["Taiwan"]),
    (43, "Tajikistan", "TJK", ["Tajikistan"]),
    (44, "Thailand", "THA", ["Thailand"]),
    (45, "Timor-Leste", "TLS", ["Timor-Leste"]),
    (46, "Turkey", "TUR", ["Turkey"]),
    (47, "Turkmenistan", "TKM", ["Turkmenistan"]),
    (48, "United Arab Emirates", "ARE", ["United Arab Emirates"]),
    (49, "Uzbekistan", "UZB", ["Uzbekistan"]),
    (50, "Vietnam", "VNM", ["Vietnam"]),
    (51, "Yemen", "YEM", ["Yemen"]),
]

OCEANIA = [
    (1, "Australia", "AUS", ["Australia"]),
    (2, "Fiji", "FJI", ["Fiji"]),
    (3, "Kiribati", "KIR", ["Kiribati"]),
    (4, "Marshall Islands", "MHL", ["Marshall Is."]),
    (5, "Micronesia", "FSM", ["Micronesia"]),
    (6, "Nauru", "NRU", ["Nauru"]),
    (7, "New Caledonia", "NCL", ["New Caledonia"]),
    (8, "New Zealand", "NZL", ["New Zealand"]),
    (9, "Palau", "PLW", ["Palau"]),
    (10, "Papua New Guinea", "PNG", ["Papua New Guinea"]),
    (11, "Samoa", "WSM", ["Samoa"]),
    (12, "Solomon Islands", "SLB", ["Solomon Is."]),
    (13, "Tonga", "TON", ["Tonga"]),
    (14, "Vanuatu", "VUT", ["Vanuatu"]),
]

NORTH = [
    (1, "Anguilla", "AIA", ["Anguilla"]),
    (2, "Antigua and Barbuda", "ATG", ["Antigua and Barb."]),
    (3, "Bahamas", "BHS", ["Bahamas"]),
    (4, "Barbados", "BRB", ["Barbados"]),
    (5, "Belize", "BLZ", ["Belize"]),
    (6, "Bermuda", "BMU", ["Bermuda"]),
    (7, "British Virgin Islands", "VGB", ["British Virgin Is."]),
    (8, "Canada", "CAN", ["Canada"]),
    (9, "Cayman Islands", "CYM", ["Cayman Is."]),
    (10, "Costa Rica", "CRI", ["Costa Rica"]),
    (11, "Cuba", "CUB", ["Cuba"]),
    (12, "Dominica", "DMA", ["Dominica"]),
    (13, "Dominican Republic", "DOM", ["Dominican Rep."]),
    (14, "El Salvador", "SLV", ["El Salvador"]),
    (15, "Greenland", "GRL", ["Greenland"]),
    (16, "Grenada", "GRD", ["Grenada"]),
    (17, "Guatemala", "GTM", ["Guatemala"]),
    (18, "Haiti", "HTI", ["Haiti"]),
    (19, "Honduras", "HND", ["Honduras"]),
    (20, "Jamaica", "JAM", ["Jamaica"]),
    (21, "Mexico", "MEX", ["Mexico"]),
    (22, "Nicaragua", "NIC", ["Nicaragua"]),
    (23, "Panama", "PAN", ["Panama"]),
    (24, "Puerto Rico", "PRI", ["Puerto Rico"]),
    (25, "Saint Kitts and Nevis", "KNA", ["St. Kitts and Nevis"]),
    (26, "Saint Lucia", "LCA", ["Saint Lucia"]),
    (27, "Saint Pierre and Miquelon", "SPM", ["St. Pierre and Miquelon"]),
    (28, "Saint Vincent and the Grenadines", "VCT", ["St. Vin. and Gren."]),
    (29, "Trinidad and Tobago", "TTO", ["Trinidad and Tobago"]),
    (30, "Turks and Caicos Islands", "TCA", ["Turks and Caicos Is."]),
    (31, "United States", "USA", ["United States of America"]),
    (32, "United States Virgin Islands", "VIR", ["U.S. Virgin Is."]),
]

SOUTH = [
    (1, "Argentina", "ARG", ["Argentina"]),
    (2, "Bolivia", "BOL", ["Bolivia"]),
    (3, "Brazil", "BRA", ["Brazil"]),
    (4, "Chile", "CHL", ["Chile"]),
    (5, "Colombia", "COL", ["Colombia"]),
    (6, "Ecuador", "ECU", ["Ecuador"]),
    (7, "French Guiana", "GUF", [("France", [(-55, -51, 2, 6)])]),
    (8, "Guyana", "GUY", ["Guyana"]),
    (9, "Paraguay", "PRY", ["Paraguay"]),
    (10, "Peru", "PER", ["Peru"]),
    (11, "Suriname", "SUR", ["Suriname"]),
    (12, "Uruguay", "URY", ["Uruguay"]),
    (13, "Venezuela", "VEN", ["Venezuela"]),
]

US_STATES = [
    ("Alabama", "AL"), ("Alaska", "AK"), ("Arizona", "AZ"), ("Arkansas", "AR"), ("California", "CA"),
    ("Colorado", "CO"), ("Connecticut", "CT"), ("Delaware", "DE"), ("District of Columbia", "DC"),
    ("Florida", "FL"), ("Georgia", "GA"), ("Hawaii", "HI"), ("Idaho", "ID"), ("Illinois", "IL"),
    ("Indiana", "IN"), ("Iowa", "IA"), ("Kansas", "KS"), ("Kentucky", "KY"), ("Louisiana", "LA"),
    ("Maine", "ME"), ("Maryland", "MD"), ("Massachusetts", "MA"), ("Michigan", "MI"), ("Minnesota", "MN"),
    ("Mississippi", "MS"), ("Missouri", "MO"), ("Montana", "MT"), ("Nebraska", "NE"), ("Nevada", "NV"),
    ("New Hampshire", "NH"), ("New Jersey", "NJ"), ("New Mexico", "NM"), ("New York", "NY"),
    ("North Carolina", "NC"), ("North Dakota", "ND"), ("Ohio", "OH"), ("Oklahoma", "OK"), ("Oregon", "OR"),
    ("Pennsylvania", "PA"), ("Rhode Island", "RI"), ("South Carolina", "SC"), ("South Dakota", "SD"),
    ("Tennessee", "TN"), ("Texas", "TX"), ("Utah", "UT"), ("Vermont", "VT"), ("Virginia", "VA"),
    ("Washington", "WA"), ("West Virginia", "WV"), ("Wisconsin", "WI"), ("Wyoming", "WY"),
]
USA = [(k + 1, name, "US-" + code, [name]) for k, (name, code) in enumerate(US_STATES)]

# routine, title, file, source, regions, boxes
SETS = [
    ("shdafr", "Africa", "map4.dat", COUNTRIES, AFRICA, AFRICA_BOX),
    ("shdasi", "Asia", "map5.dat", COUNTRIES, ASIA, ASIA_BOX),
    ("shdaus", "Australia and Oceania", "map6.dat", COUNTRIES, OCEANIA, OCEANIA_BOX),
    ("shdeur", "Europe", "map2.dat", COUNTRIES, EUROPE, EUROPE_BOX),
    ("shdnor", "North America", "map7.dat", COUNTRIES, NORTH, NORTH_BOX),
    ("shdsou", "South America", "map8.dat", COUNTRIES, SOUTH, SOUTH_BOX),
    ("shdusa", "USA (states and the District of Columbia)", "map3.dat", STATES, USA, USA_BOX),
]

# ---- TopoJSON --------------------------------------------------------------


def topojson(sources, source):
    """Features of a TopoJSON object: {name: [polygon, ...]} with a polygon
    a list of rings (the outer ring first) of (lon, lat) points."""
    tgz, member, obj = source
    with tarfile.open(os.path.join(sources, tgz)) as tar:
        topo = json.load(io.TextIOWrapper(tar.extractfile(member), encoding="utf-8"))
    tr = topo.get("transform")
    arcs = []
    for arc in topo["arcs"]:
        pts = []
        x = y = 0
        for p in arc:
            if tr:
                # Quantised arcs hold differences of the quantised positions.
                x += p[0]
                y += p[1]
                pts.append((x * tr["scale"][0] + tr["translate"][0], y * tr["scale"][1] + tr["translate"][1]))
            else:
                pts.append((p[0], p[1]))
        arcs.append(pts)

    def ring(indices):
        out = []
        for i in indices:
            a = arcs[i] if i >= 0 else arcs[~i][::-1]
            out.extend(a if not out else a[1:])
        return out

    feats = {}
    for g in topo["objects"][obj]["geometries"]:
        if g["type"] == "Polygon":
            polys = [[ring(r) for r in g["arcs"]]]
        elif g["type"] == "MultiPolygon":
            polys = [[ring(r) for r in p] for p in g["arcs"]]
        else:
            polys = []
        feats[g["properties"]["name"]] = polys
    return feats


# ---- Geometry --------------------------------------------------------------


def clip(ring, x, keep_left):
    """Sutherland-Hodgman: the part of a closed ring left (or right) of the
    meridian x."""
    def inside(p):
        return p[0] <= x if keep_left else p[0] >= x

    out = []
    n = len(ring)
    for k in range(n):
        a, b = ring[k - 1], ring[k]
        if inside(b):
            if not inside(a):
                t = (x - a[0]) / (b[0] - a[0])
                out.append((x, a[1] + t * (b[1] - a[1])))
            out.append(b)
        elif inside(a):
            t = (x - a[0]) / (b[0] - a[0])
            out.append((x, a[1] + t * (b[1] - a[1])))
    return out


def unwrap(ring):
    """Longitudes made continuous along the ring (a step of more than 180
    degrees crosses the date line)."""
    out = [ring[0]]
    shift = 0.0
    for (x0, _), (x1, y1) in zip(ring, ring[1:]):
        d = x1 - x0
        if d > 180:
            shift -= 360
        elif d < -180:
            shift += 360
        out.append((x1 + shift, y1))
    return out


def split_date_line(ring):
    """The pieces of a ring within -180..180: a ring that crosses the date
    line is cut there and its part beyond is moved by 360 degrees."""
    u = unwrap(ring)
    lo = min(p[0] for p in u)
    hi = max(p[0] for p in u)
    if lo >= -180 and hi <= 180:
        return [ring]
    pieces = []
    for k in range(-1, 2):
        part = clip(clip(u, -180 + 360 * k, False), 180 + 360 * k, True)
        if len(part) >= 3:
            pieces.append([(x - 360 * k, y) for x, y in part])
    return pieces


def polygon_parts(polys):
    """(outer ring, holes) of every polygon, each cut at the date line."""
    out = []
    for rings in polys:
        for piece in split_date_line(rings[0]):
            holes = [h for hole in rings[1:] for h in split_date_line(hole)]
            out.append((piece, holes))
    return out


def centre(ring):
    xs = [p[0] for p in ring]
    ys = [p[1] for p in ring]
    return (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2


def in_boxes(point, boxes):
    x, y = point
    return any(w <= x <= e and s <= y <= n for w, e, s, n in boxes)


def keyhole(outer, holes):
    """One ring of an outer ring and its holes: each hole is joined by a cut
    from its point nearest to the ring, so that it stays open when the ring
    is filled."""
    ring = list(outer[:-1]) if outer[0] == outer[-1] else list(outer)
    for hole in holes:
        h = list(hole[:-1]) if hole[0] == hole[-1] else list(hole)
        if len(h) < 3:
            continue
        best = None
        for i, p in enumerate(ring):
            for j, q in enumerate(h):
                d = (p[0] - q[0]) ** 2 + (p[1] - q[1]) ** 2
                if best is None or d < best[0]:
                    best = (d, i, j)
        _, i, j = best
        # The hole is walked against the outer ring's direction.
        hr = h[j:] + h[:j]
        if signed_area(hr) * signed_area(ring) > 0:
            hr = [hr[0]] + hr[1:][::-1]
        ring = ring[:i + 1] + hr + [hr[0], ring[i]] + ring[i + 1:]
    ring.append(ring[0])
    return ring


def signed_area(ring):
    a = 0.0
    for (x0, y0), (x1, y1) in zip(ring, ring[1:] + ring[:1]):
        a += x0 * y1 - x1 * y0
    return a / 2


def thousandths(ring):
    """The ring as values of the stream; repeated points after rounding are
    left out."""
    pts = []
    for x, y in ring:
        p = (int(round(x * 1000)) + 180000, int(round(y * 1000)) + 90000)
        if not pts or pts[-1] != p:
            pts.append(p)
    return pts


def region_file(feats, regions, boxes):
    """The stream of a region set and the number of polygons per region."""
    # Parts taken by the boxes of a region come first; the plain names take
    # what is left inside the set's boxes.
    taken = {}
    polygons = {ident: [] for ident, _, _, _ in regions}
    for ident, _, _, sources in regions:
        for src in sources:
            if isinstance(src, tuple) and src[1] is not None:
                name, own = src
                for k, (outer, holes) in enumerate(polygon_parts(feats[name])):
                    if (name, k) not in taken and in_boxes(centre(outer), own):
                        taken[(name, k)] = ident
                        polygons[ident].append((outer, holes))
    for ident, _, _, sources in regions:
        for src in sources:
            if isinstance(src, tuple) and src[1] is not None:
                continue
            name = src if isinstance(src, str) else src[0]
            intervals = None if isinstance(src, str) else src[2]
            for k, (outer, holes) in enumerate(polygon_parts(feats[name])):
                if (name, k) in taken:
                    continue
                if intervals is None:
                    if in_boxes(centre(outer), boxes):
                        polygons[ident].append((outer, holes))
                    continue
                for lo, hi in intervals:
                    cut = clip(clip(outer, lo, False), hi, True)
                    if len(cut) >= 3:
                        polygons[ident].append((cut, [clip(clip(h, lo, False), hi, True) for h in holes]))
    values = []
    counts = {}
    for ident, _, _, _ in sorted(regions):
        counts[ident] = 0
        for outer, holes in polygons[ident]:
            pts = thousandths(keyhole(outer, [h for h in holes if len(h) >= 3]))
            if len(pts) < 4:
                continue
            values += [ident * 1000, SEP]
            for x, y in pts:
                values += [x, y]
            counts[ident] += 1
    values.append(END)
    values += [-1000] * (-len(values) % BLOCK)
    return b"".join(v.to_bytes(4, "little", signed=True) for v in values), counts


def table_text():
    """The identifier tables of docs/map_regions.md."""
    lines = [
        "# Regions of the region routines",
        "",
        "<!-- Generated by tools/make_regions.py; do not edit. -->",
        "",
        "The region routines `shdafr`, `shdasi`, `shdaus`, `shdeur`, `shdnor`,",
        "`shdsou` and `shdusa` shade the regions whose identifiers they are given",
        "(0 selects every region of the file). The tables below list the",
        "identifiers, one table per routine: the region's name and its ISO code",
        "(ISO 3166-1 alpha-3 for countries and dependencies, ISO 3166-2 for",
        "subdivisions; XKX is the code in common use for Kosovo). The countries",
        "come from Natural Earth's admin-0 countries at 1:50m (npm package",
        "world-atlas 2.0.2), the states from the U.S. Census Bureau's",
        "cartographic boundaries of 2017 (npm package us-atlas 3.0.1); see",
        "data/README.",
        "",
    ]
    for routine, title, name, _, regions, _ in SETS:
        lines.append("## %s: %s (%s)" % (routine, title, name))
        lines.append("")
        if routine == "shdeur":
            for head, members in sorted(EUROPE_GROUPS.items()):
                lines.append("Identifier %d also selects %s." % (
                    head, ", ".join(str(m) for m in members[:-1]) + " and %d" % members[-1]))
            lines.append("")
        lines.append("| identifier | name | ISO code |")
        lines.append("|---|---|---|")
        for ident, rname, iso, _ in sorted(regions):
            lines.append("| %d | %s | %s |" % (ident, rname, iso))
        lines.append("")
    return "\n".join(lines).encode("utf-8")


def default_sources():
    return os.path.join(ROOT, "build", "atlas")


def fetch(sources):
    os.makedirs(sources, exist_ok=True)
    for tgz, (spec, sha1) in sorted(PACKAGES.items()):
        path = os.path.join(sources, tgz)
        if not (os.path.exists(path) and sha1_of(path) == sha1):
            subprocess.run(["npm", "pack", "--silent", spec], cwd=sources, check=True, stdout=subprocess.DEVNULL)
        if sha1_of(path) != sha1:
            print("%s: SHA-1 %s, expected %s" % (tgz, sha1_of(path), sha1))
            return 1
    return 0


def sha1_of(path):
    with open(path, "rb") as f:
        return hashlib.sha1(f.read()).hexdigest()


def main(argv):
    sources = default_sources()
    if "--sources" in argv:
        sources = argv[argv.index("--sources") + 1]
    if "--fetch" in argv:
        return fetch(sources)
    check = "--check" in argv
    for tgz, (spec, sha1) in sorted(PACKAGES.items()):
        path = os.path.join(sources, tgz)
        if not os.path.exists(path):
            print("%s is missing: run \"make data\" (tools/make_regions.py --fetch)" % path)
            return SKIP
        if sha1_of(path) != sha1:
            print("%s is not the package %s" % (path, spec))
            return 1
    feats = {COUNTRIES: topojson(sources, COUNTRIES), STATES: topojson(sources, STATES)}
    ok = True
    for routine, _, name, source, regions, boxes in SETS:
        data, counts = region_file(feats[source], regions, boxes)
        empty = [i for i, c in counts.items() if c == 0]
        if empty:
            print("%s: regions without polygons: %s" % (name, empty))
            ok = False
        ok &= write_or_check(os.path.join("data", "map", name), data, check)
        if not check:
            print("%-9s %-7s %3d regions %4d polygons %8d bytes" % (name, routine, len(counts),
                                                                    sum(counts.values()), len(data)))
    ok &= write_or_check(os.path.join("docs", "map_regions.md"), table_text(), check)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
