"""pip installs the module from a copy of the source tree, offline and
without build isolation (Debian's setuptools and wheel drive the CMake
build), and builds a wheel the same way; the installed module carries the
version of the build, finds the data folder installed beside it once the
source and build trees are gone, and the wheel's record is complete."""

import base64
import csv
import email.parser
import glob
import hashlib
import importlib.util
import io
import os
import re
import shutil
import subprocess
import sysconfig
import sys
import tempfile
import unittest
import zipfile

import support

SOURCE = os.environ.get("TALVEK_SOURCE_DIR", "")
BUILD = os.environ.get("TALVEK_BUILD_DIR", "")
VERSION = os.environ.get("TALVEK_PROJECT_VERSION", "")
MODULE_FILE = "talvek" + sysconfig.get_config_var("EXT_SUFFIX")
DATA = "talvek-data"

# A world map from the map data and a text in a bitmap font (both need the
# data folder), then the version as the module states it.
DRAWING = """
import importlib.metadata, talvek
talvek.metafl("SVG")
talvek.setfil("map.svg")
talvek.tlvini()
talvek.errmod("PROT", "OFF")
talvek.grafmp(-180, 180, -180, 90, -90, 90, -90, 30)
talvek.world()
talvek.endgrf()
talvek.tlvfin()
talvek.metafl("PNG")
talvek.setfil("text.png")
talvek.tlvini()
talvek.errmod("PROT", "OFF")
talvek.height(60)
talvek.bmpfnt("COMP")
talvek.messag("TALVEK", 200, 200)
talvek.tlvfin()
print("module", talvek.__file__)
print("version", talvek.__version__, talvek.getver())
print("metadata", importlib.metadata.version("talvek"))
"""


def copy_source(dst):
    """The source tree without build trees, outputs and the repository."""
    shutil.copytree(SOURCE, dst, symlinks=True,
                    ignore=lambda d, names: [n for n in names if os.path.join(d, n) in
                                             (os.path.join(SOURCE, x) for x in ("build", "out", ".git"))
                                             or n == "__pycache__"])


def map_cache():
    """The folder of the generated map files of the build tree: the pip
    build takes them from there instead of generating them again."""
    with open(os.path.join(BUILD, "CMakeCache.txt")) as f:
        m = re.search(r"^TALVEK_MAP_CACHE:PATH=(.*)$", f.read(), re.MULTILINE)
    return m.group(1) if m else None


class PipTest(unittest.TestCase):
    def test_pip_install_and_wheel_offline(self):
        # Looked up, not imported: setuptools replaces distutils on import,
        # which this process (numpy) may have loaded already.
        for module in ("pip", "setuptools", "wheel"):
            if importlib.util.find_spec(module) is None:
                support.missing_reader(self, "the Python module " + module,
                                       support.debian_package("module", module))
        support.need_programs(self, "cmake")
        tmp = tempfile.mkdtemp(prefix="talvek-pip-")
        self.addCleanup(shutil.rmtree, tmp, True)
        src, target, dist = (os.path.join(tmp, n) for n in ("src", "target", "dist"))
        copy_source(src)
        self.assertTrue(os.path.isfile(os.path.join(src, "pyproject.toml")))
        env = dict(os.environ, PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1",
                   PYTHONDONTWRITEBYTECODE="1")
        # No index, and no proxy that could reach one.
        for name in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY"):
            env[name] = "http://127.0.0.1:9"
        env.setdefault("CMAKE_BUILD_PARALLEL_LEVEL", str(max(2, (os.cpu_count() or 2) // 2)))
        cache = map_cache()
        if cache:
            env["TALVEK_CMAKE_ARGS"] = "-DTALVEK_MAP_CACHE=" + cache
        pip = [support.PYTHON, "-m", "pip"]

        r = subprocess.run(pip + ["install", "--no-build-isolation", "--no-deps", "--no-index",
                                  "--target", target, "."],
                           cwd=src, env=env, capture_output=True, text=True, timeout=2400)
        self.assertEqual(r.returncode, 0, r.stdout[-5000:] + r.stderr[-5000:])
        r = subprocess.run(pip + ["wheel", "--no-build-isolation", "--no-deps", "--no-index",
                                  "--wheel-dir", dist, "."],
                           cwd=src, env=env, capture_output=True, text=True, timeout=2400)
        self.assertEqual(r.returncode, 0, r.stdout[-5000:] + r.stderr[-5000:])
        # The source tree and its build are gone: the module may use only
        # what was installed.
        shutil.rmtree(src)

        # The installed module, its data folder beside it and its metadata.
        names = os.listdir(target)
        for name in (MODULE_FILE, DATA, "talvek-%s.dist-info" % VERSION):
            self.assertIn(name, names)
        self.assertEqual([n for n in names if not n.startswith("talvek")], [])
        self.assertTrue(os.path.isdir(os.path.join(target, DATA, "map")))
        self.assertTrue(os.path.isdir(os.path.join(target, DATA, "fonts")))
        # The notices and licence texts of the bundled data go with it.
        for name in ("NOTICE", "OFL-1.1.txt", "DejaVu-LICENSE.txt", "LGPL-3.txt", "GPL-3.txt"):
            self.assertTrue(os.path.isfile(os.path.join(target, DATA, name)), name)
        self.assertTrue(os.path.isfile(os.path.join(target, "talvek-stubs", "__init__.pyi")))
        work = os.path.join(tmp, "work")
        os.mkdir(work)
        run_env = {k: v for k, v in os.environ.items() if k not in ("TALVEK", "PYTHONPATH")}
        run_env.update(PYTHONPATH=target, TALVEK_CONFIG=os.path.join(work, "no-settings"))
        r = subprocess.run([support.PYTHON, "-c", DRAWING], cwd=work, env=run_env,
                           capture_output=True, text=True, timeout=120)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertNotIn("Warning", r.stdout)
        self.assertIn("module %s\n" % os.path.join(target, MODULE_FILE), r.stdout)
        self.assertIn("version %s %s\n" % (VERSION, float(".".join(VERSION.split(".")[:2]))), r.stdout)
        self.assertIn("metadata %s\n" % VERSION, r.stdout)
        with open(os.path.join(work, "map.svg"), encoding="iso-8859-1") as f:
            self.assertGreater(sum(len(l) for l in support.svg_points(f.read())), 1000)
        self.assertGreater(os.path.getsize(os.path.join(work, "text.png")), 0)

        # Type checkers find the stubs of the pip install on the search path.
        if importlib.util.find_spec("mypy") is None:
            support.missing_reader(self, "the Python module mypy", support.debian_package("module", "mypy"))
        with open(os.path.join(work, "script.py"), "w") as f:
            f.write('import talvek\nlevel: str = talvek.getlev()\n')
        r = subprocess.run([support.PYTHON, "-m", "mypy", "--no-incremental", "--config-file", os.devnull,
                            "--cache-dir", os.path.join(work, "cache"), "script.py"],
                           cwd=work, env=run_env, capture_output=True, text=True, timeout=300)
        self.assertNotIn("Cannot find implementation or library stub", r.stdout)
        self.assertIn("script.py:2: error: Incompatible types in assignment", r.stdout)
        r = subprocess.run([support.PYTHON, "-m", "mypy.stubtest", "--mypy-config-file", os.devnull,
                            "talvek"], cwd=work, env=run_env, capture_output=True, text=True, timeout=300)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

        # The wheel: one file for this interpreter and platform.
        wheels = glob.glob(os.path.join(dist, "*.whl"))
        self.assertEqual(len(wheels), 1, os.listdir(dist))
        tag = "cp%d%d" % sys.version_info[:2]
        self.assertRegex(os.path.basename(wheels[0]),
                         r"^talvek-%s-%s-%s-linux_\w+\.whl$" % (re.escape(VERSION), tag, tag))
        with zipfile.ZipFile(wheels[0]) as whl:
            self.assertIsNone(whl.testzip())
            members = whl.namelist()
            info = "talvek-%s.dist-info/" % VERSION
            metadata = email.parser.Parser().parsestr(whl.read(info + "METADATA").decode())
            self.assertEqual(metadata["Name"], "talvek")
            self.assertEqual(metadata["Version"], VERSION)
            # The licence: the notices of the bundled data, with their texts.
            self.assertIn("SIL Open Font License", metadata["License"])
            for name in ("NOTICE", "OFL-1.1.txt", "LGPL-3.txt"):
                self.assertTrue([m for m in whl.namelist() if m.startswith(info) and m.endswith(name)], name)
            wheel = email.parser.Parser().parsestr(whl.read(info + "WHEEL").decode())
            self.assertEqual(wheel["Root-Is-Purelib"], "false")
            self.assertIn(MODULE_FILE, members)
            self.assertIn(DATA + "/map/map0.dat", members)
            # Every member is in the record with its size and hash, so that
            # pip can verify and uninstall all of it.
            record = {row[0]: row for row in csv.reader(io.StringIO(whl.read(info + "RECORD").decode()))}
            files = [m for m in members if not m.endswith("/")]
            self.assertEqual(sorted(record), sorted(files))
            for name in files:
                if name == info + "RECORD":
                    continue
                data = whl.read(name)
                digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
                self.assertEqual(record[name][1:], ["sha256=" + digest, str(len(data))], name)
            # The same module as the one pip installed.
            with open(os.path.join(target, MODULE_FILE), "rb") as f:
                self.assertEqual(hashlib.sha256(whl.read(MODULE_FILE)).digest(),
                                 hashlib.sha256(f.read()).digest())


if __name__ == "__main__":
    unittest.main()
