"""Map projections and map axis systems through the module: the map setters
and their warnings, a map with its grid and single map axes and the
conversions between map and plot coordinates, and a script's own
projection (MYPR) that draws a real curve through its callback."""

import re
import unittest

from support import run_python, script, svg_points


def warnings(r):
    return [line for line in r.stdout.splitlines() if line.startswith(" <<<<")]


def results(r):
    return [line for line in r.stdout.splitlines() if not line.startswith(" <<<<")]


class MapSetters(unittest.TestCase):
    def test_keys_ranges_and_levels(self):
        r = run_python(script("""
            talvek.projct("MERC")             # level 1 only
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            for key in ("UTM", "ELLI", "MYPR", "XXXX"):
                talvek.projct(key)
            talvek.mappol(10, 45)
            talvek.mappol(181, 0)
            talvek.mapref(30, 60)
            talvek.mapref(-10, 10)            # crosses the equator
            talvek.mapsph(60)
            talvek.mapsph(0)
            talvek.mapbas("GSHI")
            talvek.mapfil("coast.txt", "MAPG")
            talvek.maplab("BOTH", "LATI")
            talvek.maplev("LAND")
            talvek.mapmod("GREA")
            talvek.mapopt("AUTO", "XAXI")
            talvek.mapopt("BORD", "WORL")
            talvek.mapopt("AUTO", "WORL")     # not an option of WORL
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(warnings(r), [
            " <<<< Warning 3: Incorrect level in projct!   ( 0)",
            " <<<< Warning 2: Incorrect parameter in projct!   (XXXX)",
            " <<<< Warning 2: Incorrect parameter in mappol!",
            " <<<< Warning 2: Incorrect parameter in mapref!",
            " <<<< Warning 2: Incorrect parameter in mapsph!",
            " <<<< Warning 2: Incorrect parameter in mapopt!   (AUTO)",
        ])

    def test_arguments_are_checked_by_the_module(self):
        r = run_python(script("""
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            for call in (lambda: talvek.grafmp(1, 2, 3), lambda: talvek.projct(3),
                         lambda: talvek.gridmp(1.5, 1), lambda: talvek.xaxmap(0, 1, 0, 1, 5, 0, 0)):
                try:
                    call()
                except TypeError as e:
                    print(type(e).__name__)
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(results(r), ["TypeError"] * 4)


class MapSystem(unittest.TestCase):
    def test_map_grid_axes_and_conversions(self):
        r = run_python(script("""
            talvek.metafl("SVG")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.axspos(300, 1700)
            talvek.axslen(1600, 1200)
            talvek.projct("MERC")
            talvek.labels("MAP", "XY")
            talvek.grafmp(-180, 180, -180, 90, -60, 60, -60, 30)
            talvek.gridmp(2, 1)
            talvek.xaxmap(-90, 90, -90, 45, "Longitude", 1, 900)
            talvek.yaxmap(-60, 60, -60, 30, "Latitude", 0, 1100)
            print(round(talvek.x2dpos(0, 0), 6), round(talvek.y2dpos(0, -60), 6), round(talvek.y2dpos(0, 60), 6))
            lon, lat = talvek.pt2pos(talvek.x2dpos(12.5, 33.3), talvek.y2dpos(12.5, 33.3))
            print(round(lon, 1), round(lat, 1))
            print([round(v, 6) for v in talvek.pos2pt(0, -60)])
            talvek.endgrf()
            talvek.gridmp(1, 1)               # level 1: warning
            talvek.projct("AITO")
            talvek.grafmp(-180, 180, -180, 90, -95, 90, -90, 30)   # refused
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(results(r), ["1100.0 1700.0 501.0", "12.5 33.3", "[1100.0, 1700.0]"])
        self.assertEqual(warnings(r), [
            " <<<< Warning 3: Incorrect level in gridmp!   ( 1)",
            " <<<< Warning 2: Incorrect parameter in grafmp!",
        ])

    def test_grid_with_steps_of_the_wrong_sign_ends(self):
        r = run_python(script("""
            talvek.metafl("SVG")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.axspos(300, 1700)
            talvek.axslen(1600, 800)
            talvek.frame(0)
            talvek.projct("SANS")
            talvek.grafmp(-180, 180, 180, -90, -90, 90, 60, -40)
            talvek.gridmp(1, 1)
            talvek.endgrf()
            talvek.tlvfin()
            print(repr(open("talvek.svg").read()))
            """), timeout=60)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(warnings(r), [" <<<< Warning 50: Incorrect sign for step in grafmp!"] * 2)
        # Meridians 180, 90, 0, -90, -180 and parallels 60, 20, -20, -60,
        # in whole-degree steps.
        lines = svg_points(eval(results(r)[0]))
        self.assertEqual(sorted(len(line) for line in lines), [181] * 5 + [361] * 4)


class UserProjection(unittest.TestCase):
    BODY = """
        calls = []
        def project(lon, lat):
            calls.append((lon, lat))
            # Plot units from the lower left corner of the axis system.
            return [(lon + 180) * 2, (lat + 90) * 3]
        talvek.metafl("SVG")
        talvek.tlvini()
        talvek.errmod("PROT", "OFF")
        talvek.setcbk(project, "MYPR")
        talvek.axspos(300, 1700)
        talvek.axslen(1600, 1200)
        talvek.projct("MYPR")
        talvek.nograf()
        talvek.grafmp(-180, 180, -180, 90, -90, 90, -90, 30)
        lons = [-150, -60, 0, 45, 120, 170]
        lats = [-70, -20, 0, 35, 60, 80]
        del calls[:]
        talvek.curve(lons, lats, len(lons))
        print(sorted(set(calls)) == sorted(zip(map(float, lons), map(float, lats))))
        print([round(talvek.x2dpos(a, b), 6) for a, b in zip(lons, lats)])
        print([round(talvek.y2dpos(a, b), 6) for a, b in zip(lons, lats)])
        talvek.endgrf()
        talvek.tlvfin()
        print(repr(open("talvek.svg").read()))
        """

    def test_curve_through_the_callback(self):
        r = run_python(script(self.BODY))
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = results(r)
        self.assertEqual(lines[0], "True")
        xs = eval(lines[1])
        ys = eval(lines[2])
        lons = [-150, -60, 0, 45, 120, 170]
        lats = [-70, -20, 0, 35, 60, 80]
        self.assertEqual(xs, [300 + (a + 180) * 2 for a in lons])
        self.assertEqual(ys, [1700 - (b + 90) * 3 for b in lats])
        # The curve in the file runs through those plot points (the SVG
        # page is the plot page scaled and moved).
        curves = svg_points(eval(lines[3]))
        self.assertEqual(len(curves), 1)
        drawn = curves[0]
        self.assertEqual(len(drawn), len(lons))
        sx = (drawn[-1][0] - drawn[0][0]) / (xs[-1] - xs[0])
        sy = (drawn[-1][1] - drawn[0][1]) / (ys[-1] - ys[0])
        self.assertAlmostEqual(sx, sy, places=3)
        for (u, v), x, y in zip(drawn, xs, ys):
            self.assertAlmostEqual(u, drawn[0][0] + (x - xs[0]) * sx, delta=0.02)
            self.assertAlmostEqual(v, drawn[0][1] + (y - ys[0]) * sy, delta=0.02)

    def test_axes_of_the_map_find_their_ticks_through_the_callback(self):
        r = run_python(script("""
            calls = []
            def project(lon, lat):
                calls.append((lon, lat))
                return [(lon + 180) * 4, (lat + 90) * 6]
            talvek.metafl("SVG")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.setcbk(project, "MYPR")
            talvek.axspos(300, 1700)
            talvek.axslen(1441, 1081)
            talvek.projct("MYPR")
            talvek.grafmp(-180, 180, -180, 90, -90, 90, -90, 30)
            # Meridians are walked up from the south pole, parallels east
            # from the meridian opposite the centre, a degree at a time.
            print((0.0, -90.0) in calls, (0.0, -89.0) in calls, (-180.0, 30.0) in calls, (-179.0, 30.0) in calls)
            talvek.endgrf()
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(results(r), ["True True True True"])
        self.assertEqual(warnings(r), [])

    def test_exception_of_the_callback_is_raised_by_curve(self):
        r = run_python(script("""
            def project(lon, lat):
                raise KeyError("no projection here")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.projct("MYPR")
            talvek.nograf()
            talvek.grafmp(-180, 180, -180, 90, -90, 90, -90, 30)
            talvek.setcbk(project, "MYPR")
            try:
                talvek.curve([0, 10], [0, 10], 2)
            except KeyError as e:
                print("KeyError", e)
            talvek.endgrf()
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(results(r), ["KeyError 'no projection here'"])


if __name__ == "__main__":
    unittest.main()
