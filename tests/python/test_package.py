"""The installed library as a package of its ecosystem: cmake --install into
a temporary prefix gives the header, the shared and the static library,
talvek.pc and the CMake package. examples/first_steps.c builds against that
copy with pkg-config and with find_package(talvek), linked to the shared and
to the static library, and runs as the build tree's example does; every
place that states the version states the one of the build."""

import glob
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import support

SOURCE = os.environ.get("TALVEK_SOURCE_DIR", "")
BUILD = os.environ.get("TALVEK_BUILD_DIR", "")
VERSION = os.environ.get("TALVEK_PROJECT_VERSION", "")
FIRST_STEPS_C = os.path.join(SOURCE, "examples", "first_steps.c")
# The same date in every run: the protocol prints it.
FIXED_CLOCK = {"SOURCE_DATE_EPOCH": "1500000000"}

# The version as the C interface states it, and the protocol of one plot.
VERSION_C = r"""
#include <stdio.h>
#include "talvek.h"
int main(void) {
  printf("macros %d.%d.%d\n", TALVEK_VERSION_MAJOR, TALVEK_VERSION_MINOR, TALVEK_VERSION_PATCH);
  printf("string %s\n", TALVEK_VERSION_STRING);
  printf("getver %.17g\n", getver());
  fflush(stdout);
  metafl("SVG");
  setfil("version.svg");
  filmod("DELE");
  tlvini();
  tlvfin();
  return 0;
}
"""

CONSUMER = """cmake_minimum_required(VERSION 3.18)
project(consumer C)
find_package(talvek %s REQUIRED)
message(STATUS "talvek version ${talvek_VERSION}")
get_target_property(chosen talvek::talvek ALIASED_TARGET)
message(STATUS "talvek::talvek is ${chosen}")
add_executable(first_steps first_steps.c)
target_link_libraries(first_steps PRIVATE talvek::talvek)
"""

# Versions asked of find_package and whether the installed one answers
# (the major number must be the same, the installed one not older).
VERSION_REQUESTS = """cmake_minimum_required(VERSION 3.18)
project(versions C)
foreach(v %s)
  find_package(talvek ${v} QUIET)
  message(STATUS "asked ${v}: ${talvek_FOUND}")
endforeach()
"""


# A world map from the installed map data.
WORLD_C = r"""
#include "talvek.h"
int main(void) {
  metafl("SVG");
  setfil("world.svg");
  tlvini();
  errmod("PROT", "OFF");
  grafmp(-180., 180., -180., 90., -90., 90., -90., 30.);
  world();
  endgrf();
  tlvfin();
  return 0;
}
"""


def run(argv, cwd=None, env=None, timeout=300):
    return subprocess.run(argv, cwd=cwd, env=env, capture_output=True, text=True, timeout=timeout)


def needed_libraries(test, program):
    r = run(["readelf", "-d", program])
    test.assertEqual(r.returncode, 0, r.stderr)
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", r.stdout)


class InstalledPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="talvek-package-")
        cls.install = run([os.environ["TALVEK_CMAKE"], "--install", BUILD, "--prefix", cls.prefix])
        pcs = glob.glob(os.path.join(cls.prefix, "**", "talvek.pc"), recursive=True)
        cls.pcdir = os.path.dirname(pcs[0]) if len(pcs) == 1 else None
        cls.libdir = os.path.dirname(cls.pcdir) if cls.pcdir else None

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, ignore_errors=True)

    def setUp(self):
        self.assertEqual(self.install.returncode, 0, self.install.stderr)
        self.assertIsNotNone(self.pcdir, "no single talvek.pc in the installation")
        support.need_programs(self, "gcc", "pkg-config", "readelf")
        self.work = tempfile.mkdtemp(prefix="talvek-consumer-")
        self.addCleanup(shutil.rmtree, self.work, True)

    def env(self, pcdir=None, **extra):
        env = dict(os.environ, PKG_CONFIG_PATH=pcdir or self.pcdir, **FIXED_CLOCK)
        env.update(extra)
        return env

    def reference_run(self):
        """stdout and the metafile of the build tree's first_steps."""
        cwd = os.path.join(self.work, "reference")
        os.mkdir(cwd)
        r = run([os.environ["TALVEK_FIRST_STEPS"]], cwd=cwd, env=self.env())
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(os.path.join(cwd, "first_steps.met"), "rb") as f:
            return r.stdout, f.read()

    def check_same_as_reference(self, program, env):
        """Runs program in a folder of its own: its output and its file are
        those of the build tree's example."""
        stdout, met = self.reference_run()
        self.assertIn("slope 1.940, intercept 1.090, correlation 0.9978", stdout)
        cwd = tempfile.mkdtemp(dir=self.work)
        r = run([program], cwd=cwd, env=env)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout, stdout)
        with open(os.path.join(cwd, "first_steps.met"), "rb") as f:
            self.assertEqual(f.read(), met)

    def pkg_config(self, *args, pcdir=None):
        r = run(["pkg-config"] + list(args) + ["talvek"], env=self.env(pcdir))
        self.assertEqual(r.returncode, 0, r.stderr)
        return r.stdout.split()

    def static_only_prefix(self):
        """A copy of the installation without the shared library, so that
        -ltalvek can only find libtalvek.a; its pkgconfig folder."""
        copy = os.path.join(self.work, "static-prefix")
        shutil.copytree(self.prefix, copy, symlinks=True)
        libdir = os.path.join(copy, os.path.relpath(self.libdir, self.prefix))
        for so in glob.glob(os.path.join(libdir, "libtalvek.so*")):
            os.remove(so)
        self.assertTrue(os.path.isfile(os.path.join(libdir, "libtalvek.a")))
        return os.path.join(libdir, "pkgconfig")

    def test_installed_files(self):
        rel = os.path.relpath(self.libdir, self.prefix)
        for path in ["include/talvek.h", "include/talvek_version.h",
                     rel + "/libtalvek.so", rel + "/libtalvek.so." + VERSION.split(".")[0],
                     rel + "/libtalvek.so." + VERSION, rel + "/libtalvek.a", rel + "/pkgconfig/talvek.pc",
                     rel + "/cmake/talvek/talvekConfig.cmake", rel + "/cmake/talvek/talvekConfigVersion.cmake",
                     rel + "/cmake/talvek/talvekTargets.cmake", rel + "/pkgconfig/talvek-static.pc",
                     "share/talvek/NOTICE", "share/talvek/OFL-1.1.txt", "share/talvek/DejaVu-LICENSE.txt",
                     "share/talvek/LGPL-3.txt", "share/talvek/GPL-3.txt"]:
            with self.subTest(path=path):
                self.assertTrue(os.path.exists(os.path.join(self.prefix, path)))
        # Relocatable: nothing names the prefix of the build's configuration.
        with open(os.path.join(self.pcdir, "talvek.pc")) as f:
            self.assertIn("prefix=${pcfiledir}/", f.read())

    def test_pkg_config_flags(self):
        cflags = self.pkg_config("--cflags")
        self.assertIn("-I" + os.path.join(self.prefix, "include"), [os.path.normpath(f) for f in cflags])
        libs = self.pkg_config("--libs")
        self.assertIn("-ltalvek", libs)
        # The shared library brings its own dependencies: none on the line.
        self.assertNotIn("-lfreetype", libs)
        static = self.pkg_config("--static", "--libs")
        for lib in ("-ltalvek", "-lz", "-ldeflate", "-lfreetype", "-lfontconfig", "-lstdc++", "-lm"):
            with self.subTest(lib=lib):
                self.assertIn(lib, static)

    def test_example_with_pkg_config_and_the_shared_library(self):
        program = os.path.join(self.work, "first_steps")
        r = run(["gcc", "-o", program, FIRST_STEPS_C] + self.pkg_config("--cflags", "--libs"))
        self.assertEqual(r.returncode, 0, r.stderr)
        major = VERSION.split(".")[0]
        self.assertIn("libtalvek.so." + major, needed_libraries(self, program))
        env = self.env(LD_LIBRARY_PATH=self.libdir)
        ldd = run(["ldd", program], env=env)
        self.assertIn("libtalvek.so.%s => %s" % (major, os.path.join(self.libdir, "libtalvek.so." + major)),
                      ldd.stdout)
        self.check_same_as_reference(program, env)

    def test_example_with_pkg_config_and_the_static_library(self):
        pcdir = self.static_only_prefix()
        program = os.path.join(self.work, "first_steps")
        # Without --static the libraries the static library needs are
        # missing and the link fails; with it the link is complete.
        r = run(["gcc", "-o", program, FIRST_STEPS_C] + self.pkg_config("--cflags", "--libs", pcdir=pcdir))
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("undefined reference", r.stderr)
        r = run(["gcc", "-o", program, FIRST_STEPS_C]
                + self.pkg_config("--static", "--cflags", "--libs", pcdir=pcdir))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertFalse([n for n in needed_libraries(self, program) if "talvek" in n])
        self.check_same_as_reference(program, self.env(pcdir))

    def test_world_map_with_talvek_static_pc_beside_the_shared_library(self):
        # Both libraries are installed: talvek-static.pc links the archive,
        # so the program needs no libtalvek at run time. Installed into the
        # prefix's bin folder, it finds the installed data folder from there.
        bindir = os.path.join(self.prefix, "bin")
        os.makedirs(bindir, exist_ok=True)
        source = os.path.join(self.work, "world.c")
        with open(source, "w") as f:
            f.write(WORLD_C)
        program = os.path.join(bindir, "talvek-world-test")
        self.addCleanup(lambda: os.path.exists(program) and os.remove(program))
        r = run(["pkg-config", "--cflags", "--libs", "talvek-static"], env=self.env())
        self.assertEqual(r.returncode, 0, r.stderr)
        flags = r.stdout.split()
        self.assertIn(os.path.join(self.libdir, "libtalvek.a"), [os.path.normpath(f) for f in flags])
        r = run(["gcc", "-o", program, source] + flags)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertFalse([n for n in needed_libraries(self, program) if "talvek" in n])
        cwd = tempfile.mkdtemp(dir=self.work)
        env = {k: v for k, v in self.env().items() if k not in ("TALVEK", "LD_LIBRARY_PATH")}
        env["TALVEK_CONFIG"] = os.path.join(cwd, "no-settings")
        r = run([program], cwd=cwd, env=env)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertNotIn("Warning", r.stdout)
        with open(os.path.join(cwd, "world.svg"), encoding="iso-8859-1") as f:
            self.assertGreater(sum(len(points) for points in support.svg_points(f.read())), 1000)

    def consumer(self, static):
        """Configures and builds the CMake project of first_steps.c with
        find_package; the program and the configure output."""
        support.need_programs(self, "cmake")
        src = os.path.join(self.work, "consumer")
        os.mkdir(src)
        shutil.copy(FIRST_STEPS_C, src)
        asked = ".".join(VERSION.split(".")[:2])
        with open(os.path.join(src, "CMakeLists.txt"), "w") as f:
            f.write(CONSUMER % asked)
        build = os.path.join(self.work, "consumer-build")
        argv = [os.environ["TALVEK_CMAKE"], "-S", src, "-B", build, "-DCMAKE_PREFIX_PATH=" + self.prefix]
        if static:
            argv.append("-Dtalvek_USE_STATIC_LIBS=ON")
        configure = run(argv)
        self.assertEqual(configure.returncode, 0, configure.stdout + configure.stderr)
        r = run([os.environ["TALVEK_CMAKE"], "--build", build])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        return os.path.join(build, "first_steps"), configure.stdout

    def test_example_with_find_package_and_the_shared_library(self):
        program, out = self.consumer(static=False)
        self.assertIn("talvek::talvek is talvek::talvek_shared", out)
        self.assertIn("libtalvek.so." + VERSION.split(".")[0], needed_libraries(self, program))
        # CMake's build path (RUNPATH) leads to the installed copy.
        self.check_same_as_reference(program, self.env())

    def test_example_with_find_package_and_the_static_library(self):
        program, out = self.consumer(static=True)
        self.assertIn("talvek::talvek is talvek::talvek_static", out)
        self.assertFalse([n for n in needed_libraries(self, program) if "talvek" in n])
        self.check_same_as_reference(program, self.env())

    def test_find_package_versions(self):
        support.need_programs(self, "cmake")
        major, minor, patch = (int(p) for p in VERSION.split("."))
        cases = [
            ("%d" % major, True),
            ("%d.0" % major, True),
            ("%d.%d" % (major, minor), True),
            (VERSION, True),
            ("%d.%d.%d" % (major, minor, patch + 1), False),
            ("%d.%d" % (major, minor + 1), False),
            ("%d" % (major + 1), False),
            ("%d.9" % (major - 1), False),
        ]
        src = os.path.join(self.work, "versions")
        os.mkdir(src)
        with open(os.path.join(src, "CMakeLists.txt"), "w") as f:
            f.write(VERSION_REQUESTS % " ".join(v for v, _ in cases))
        r = run([os.environ["TALVEK_CMAKE"], "-S", src, "-B", os.path.join(self.work, "versions-build"),
                 "-DCMAKE_PREFIX_PATH=" + self.prefix])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        for asked, found in cases:
            with self.subTest(asked=asked):
                m = re.search(r"asked %s: (\S*)" % re.escape(asked), r.stdout)
                self.assertIsNotNone(m, r.stdout)
                self.assertEqual(m.group(1) in ("1", "TRUE", "ON"), found, m.group(0))

    def test_one_version_everywhere(self):
        self.assertRegex(VERSION, r"^\d+\.\d+\.\d+$")
        major, minor, patch = VERSION.split(".")
        short = major + "." + minor
        # pkg-config
        self.assertEqual(self.pkg_config("--modversion"), [VERSION])
        # The installed header, getver and the end-of-run protocol.
        src = os.path.join(self.work, "version.c")
        with open(src, "w") as f:
            f.write(VERSION_C)
        program = os.path.join(self.work, "version")
        r = run(["gcc", "-o", program, src] + self.pkg_config("--cflags", "--libs"))
        self.assertEqual(r.returncode, 0, r.stderr)
        r = run([program], cwd=self.work, env=self.env(LD_LIBRARY_PATH=self.libdir))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("macros %s\n" % VERSION, r.stdout)
        self.assertIn("string %s\n" % VERSION, r.stdout)
        getver = float(re.search(r"getver (\S+)", r.stdout).group(1))
        self.assertEqual(getver, float(short))
        # The protocol: version with one decimal, the patch level after it
        # filled to three characters.
        self.assertIn("\n <<                END OF TALVEK / VERSION %4.1f%-3s               <<\n"
                      % (float(short), "." + patch), r.stdout)
        with open(os.path.join(self.work, "version.svg"), encoding="iso-8859-1") as f:
            self.assertIn("Version: %4.1f\n" % float(short), f.read())
        # The soname carries the major number, the file the whole version.
        shared = os.path.join(self.libdir, "libtalvek.so")
        r = run(["readelf", "-d", shared])
        self.assertIn("Library soname: [libtalvek.so.%s]" % major, r.stdout)
        self.assertEqual(os.path.basename(os.path.realpath(shared)), "libtalvek.so." + VERSION)
        # The CMake package.
        _, out = self.consumer(static=False)
        self.assertIn("talvek version %s\n" % VERSION, out)
        # The Python module of the build.
        import talvek
        self.assertEqual(talvek.__version__, VERSION)
        self.assertEqual(talvek.getver(), float(short))


class ConfigureWithoutGoogleTest(unittest.TestCase):
    """A configure of the source tree on a machine without GoogleTest and
    the benchmark library, both hidden from CMake."""

    def configure(self, *options):
        build = tempfile.mkdtemp(prefix="talvek-configure-")
        self.addCleanup(shutil.rmtree, build, True)
        r = run([os.environ["TALVEK_CMAKE"], "-S", SOURCE, "-B", build, "-G", "Ninja",
                 "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON", "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON",
                 "-DPython3_EXECUTABLE=" + support.PYTHON] + list(options))
        return r, build

    def test_without_the_tests_the_library_module_and_examples_configure(self):
        support.need_programs(self, "ninja")
        r, build = self.configure("-DTALVEK_TESTS=OFF", "-DTALVEK_BENCH=OFF")
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        help = run([os.environ["TALVEK_CMAKE"], "--build", build, "--target", "help"])
        self.assertEqual(help.returncode, 0, help.stderr)
        targets = {line.split(":")[0].strip() for line in help.stdout.splitlines()}
        for target in ("talvek", "talvek_static", "talvek_python", "example_first_steps"):
            self.assertIn(target, targets)
        self.assertNotIn("talvek_tests", targets)
        self.assertFalse(os.path.exists(os.path.join(build, "CTestTestfile.cmake")))

    def test_with_the_tests_a_missing_google_test_says_how_to_go_on(self):
        support.need_programs(self, "ninja")
        r, _ = self.configure()
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("The tests need GoogleTest", r.stderr)
        self.assertIn("-DTALVEK_TESTS=OFF", r.stderr)


if __name__ == "__main__":
    unittest.main()
