"""PLY export from Python: files read back by a reader written here with
numpy (header, vertex and face elements checked line by line) and
compared vertex by vertex with the triangles given; the written file is
byte for byte the one that a plain search of all earlier vertices gives
(the reference merge below); the messages and refusals of plyini and
plyfin."""

import os
import random
import tempfile
import textwrap
import unittest

import support
from support import run_python

HEADER = [
    "ply", "format ascii 1.0", "comment author: Talvek", None, None,
    "property float x", "property float y", "property float z",
    "property uchar red", "property uchar green", "property uchar blue", None,
    "property list uchar int vertex_indices", "end_header",
]


def read_ply(np, path):
    """Vertices (float32 x, y, z and uint8 colours), faces and the object
    name of an ASCII PLY file of the layout above."""
    with open(path, "rb") as f:
        lines = f.read().decode("ascii").split("\n")
    assert lines[-1] == "", "the file ends with a newline"
    lines = lines[:-1]
    for i, want in enumerate(HEADER):
        if want is not None:
            assert lines[i] == want, (i, lines[i])
    assert lines[3].startswith("comment object: ")
    kv, nv = lines[4].split()[:2], int(lines[4].split()[2])
    assert kv == ["element", "vertex"]
    kf, nf = lines[11].split()[:2], int(lines[11].split()[2])
    assert kf == ["element", "face"]
    body = lines[14:]
    assert len(body) == nv + nf
    xyz = np.array([[float(t) for t in l.split()[:3]] for l in body[:nv]], dtype=np.float64).reshape(-1, 3)
    rgb = np.array([[int(t) for t in l.split()[3:]] for l in body[:nv]], dtype=np.int64).reshape(-1, 3)
    faces = []
    for l in body[nv:]:
        t = [int(v) for v in l.split()]
        assert t[0] == len(t) - 1
        assert all(0 <= v < nv for v in t[1:])
        faces.append(t[1:])
    return xyz, rgb, faces, lines[3][len("comment object: "):]


def reference_file(np, triangles, name):
    """The file by a plain merge: each vertex searched among all earlier
    ones (equal float32 position, equal colour bytes)."""
    verts, faces = [], []
    for tri in triangles:
        face = []
        for x, y, z, c in tri:
            key = (np.float32(x), np.float32(y), np.float32(z), c)
            for k, v in enumerate(verts):
                if v[0] == key[0] and v[1] == key[1] and v[2] == key[2] and v[3] == key[3]:
                    face.append(k)
                    break
            else:
                face.append(len(verts))
                verts.append(key)
        faces.append(face)
    out = ["ply", "format ascii 1.0", "comment author: Talvek", "comment object: " + name,
           "element vertex %d" % len(verts)] + HEADER[5:11] + ["element face %d" % len(faces)] + HEADER[12:]
    for x, y, z, c in verts:
        out.append("%f %f %f %d %d %d" % (float(x), float(y), float(z), c[0], c[1], c[2]))
    for f in faces:
        out.append("%d" % len(f) + "".join(" %d" % v for v in f))
    return ("\n".join(out) + "\n").encode("ascii")


def script(triangles, path, name="scene", before="", after=""):
    body = []
    for tri in triangles:
        xs = [p[0] for p in tri]
        ys = [p[1] for p in tri]
        zs = [p[2] for p in tri]
        cs = ["talvek.intrgb(%d/255, %d/255, %d/255)" % p[3] for p in tri]
        body.append("talvek.zbftri(%r, %r, %r, [%s])" % (xs, ys, zs, ", ".join(cs)))
    return textwrap.dedent("""\
        import talvek
        talvek.metafl("VIRT")
        talvek.imgfmt("RGB")
        talvek.tlvini()
        talvek.errmod("PROT", "OFF")
        talvek.filmod("DELETE")
        talvek.nograf()
        talvek.graf3d(0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0)
        {before}
        talvek.plyini("STAN")
        talvek.zbfini()
        {body}
        talvek.zbffin()
        talvek.plyfin({path!r}, {name!r})
        {after}
        talvek.endgrf()
        talvek.tlvfin()
        """).format(before=before, body="\n".join(body), path=path, name=name, after=after)


class PlyTest(unittest.TestCase):
    def setUp(self):
        self.np = support.need_module(self, "numpy")
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)

    def run_ok(self, code):
        r = run_python(code, cwd=self.tmp.name)
        self.assertEqual(r.returncode, 0, r.stderr)
        return r.stdout

    def test_shared_edge_colours_and_a_triangle_outside_the_box(self):
        grey = (128, 128, 128)
        a, b, c, d = (1.0, 1.0, 5.0), (9.0, 1.0, 5.0), (9.0, 9.0, 5.0), (1.0, 9.0, 5.0)
        tris = [
            [a + (grey,), b + (grey,), c + (grey,)],
            [a + (grey,), c + (grey,), d + (grey,)],
            # The same position in another colour is another vertex.
            [a + ((255, 0, 0),), b + (grey,), (5.0, 5.0, 9.5, grey)],
            # Wholly outside the box: still written (collected before
            # clipping).
            [(20.0, 20.0, 20.0, grey), (30.0, 20.0, 20.0, grey), (20.0, 30.0, 20.0, grey)],
        ]
        path = os.path.join(self.tmp.name, "s.ply")
        self.run_ok(script(tris, path))
        xyz, rgb, faces, name = read_ply(self.np, path)
        self.assertEqual(name, "scene")
        self.assertEqual(faces[:2], [[0, 1, 2], [0, 2, 3]])
        self.assertEqual(len(xyz), 4 + 2 + 3)
        self.assertEqual(faces[2], [4, 1, 5])
        for tri, face in zip(tris, faces):
            for (x, y, z, col), k in zip(tri, face):
                self.assertTrue(self.np.allclose(xyz[k], (x, y, z), atol=5e-7), (k, xyz[k], (x, y, z)))
                self.assertEqual(tuple(rgb[k]), col)
        self.assertEqual(open(path, "rb").read(), reference_file(self.np, tris, "scene"))

    def test_hash_merge_gives_the_file_of_the_plain_search(self):
        rnd = random.Random(11)
        pool = [(rnd.choice([0.0, 0.5, 2.5, 7.0, 10.0]), rnd.choice([0.0, 1.5, 5.0, 9.5]),
                 rnd.choice([0.0, 3.0, 6.5, 10.0])) for _ in range(40)]
        colours = [(0, 0, 0), (255, 255, 255), (128, 64, 32), (10, 200, 90)]
        tris = [[rnd.choice(pool) + (rnd.choice(colours),) for _ in range(3)] for _ in range(400)]
        path = os.path.join(self.tmp.name, "h.ply")
        self.run_ok(script(tris, path, name="random"))
        got = open(path, "rb").read()
        self.assertEqual(got, reference_file(self.np, tris, "random"))
        xyz, rgb, faces, _ = read_ply(self.np, path)
        self.assertEqual(len(faces), 400)
        self.assertLessEqual(len(xyz), 160)

    def test_messages_and_refused_names(self):
        long_name = os.path.join(self.tmp.name, "d" * 300 + ".ply")
        tri = [[(1.0, 1.0, 1.0, (0, 0, 0)), (2.0, 1.0, 1.0, (0, 0, 0)), (1.0, 2.0, 1.0, (0, 0, 0))]]
        out = self.run_ok(textwrap.dedent("""\
            import talvek
            talvek.metafl("VIRT")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.plyfin("a.ply", "x")
            talvek.plyini("FANCY")
            talvek.plyini("STAN")
            talvek.plyini("STAN")
            talvek.tlvfin()
            """))
        self.assertIn("Output to PLY format is not enabled", out)
        self.assertIn("Warning 2", out)
        self.assertIn("Output to PLY format is already enabled", out)
        self.assertFalse(os.path.exists(os.path.join(self.tmp.name, "a.ply")))
        # A name too long is refused and not cut; the faces stay for the
        # next plyfin.
        out = self.run_ok(script(tri, long_name, after='talvek.plyini("STAN")\ntalvek.plyfin("kept.ply", "k")'))
        self.assertIn("Warning 36", out)
        self.assertEqual(os.listdir(self.tmp.name), ["kept.ply"])
        xyz, _, faces, _ = read_ply(self.np, os.path.join(self.tmp.name, "kept.ply"))
        self.assertEqual(len(faces), 1)
        # A file that cannot be opened gives its warning.
        out = self.run_ok(script(tri, os.path.join(self.tmp.name, "no", "such", "dir.ply")))
        self.assertIn("Warning 36", out)
        # Export on without a polygon: an empty file, counts 0.
        empty = os.path.join(self.tmp.name, "e.ply")
        self.run_ok(script([], empty))
        xyz, _, faces, _ = read_ply(self.np, empty)
        self.assertEqual((len(xyz), len(faces)), (0, 0))


if __name__ == "__main__":
    unittest.main()
