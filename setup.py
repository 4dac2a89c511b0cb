"""Builds the Python module `talvek` with the project's CMake build.

Run by pip through setuptools (pyproject.toml): the CMake build is
configured without tests and benchmarks for the interpreter that runs pip,
builds the module and the map data, and installs the components "python"
(the module and whatever is installed beside it) and "data" (the data
folder) into a staging folder. Its python/ folder is then the content of
the wheel: the module, and beside it the data folder talvek-data/, which the
module finds relative to its own file.

Nothing is downloaded: the build needs CMake, a C++ compiler and the
development packages of the library (see README.md).
Environment: CMAKE_BUILD_PARALLEL_LEVEL (jobs of the build, default all
cores), TALVEK_CMAKE_ARGS (more arguments for the configure step).
"""

import os
import re
import shlex
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))


def project_version():
    """The version of the CMake project: project(talvek VERSION x.y.z)."""
    with open(os.path.join(HERE, "CMakeLists.txt"), encoding="utf-8") as f:
        m = re.search(r"^\s*project\s*\(\s*talvek\s+VERSION\s+([0-9]+\.[0-9]+\.[0-9]+)", f.read(),
                      re.MULTILINE | re.IGNORECASE)
    if not m:
        raise RuntimeError("CMakeLists.txt names no project version")
    return m.group(1)


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class BuildWithCMake(build_ext):
    def build_extension(self, ext):
        cmake = shutil.which("cmake")
        if not cmake:
            raise RuntimeError("CMake is needed to build talvek (Debian package cmake)")
        build = os.path.abspath(os.path.join(self.build_temp, "cmake"))
        stage = os.path.abspath(os.path.join(self.build_temp, "stage"))
        configure = [cmake, "-S", HERE, "-B", build,
                     "-DCMAKE_BUILD_TYPE=Release",
                     "-DTALVEK_TESTS=OFF", "-DTALVEK_BENCH=OFF", "-DTALVEK_PYTHON=ON",
                     "-DPython3_EXECUTABLE=" + sys.executable,
                     "-DCMAKE_INSTALL_PREFIX=" + stage,
                     "-DTALVEK_PYTHON_INSTALL_DIR=python",
                     "-DTALVEK_DATA_INSTALL_DIR=python/talvek-data"]
        if shutil.which("ninja") and not os.path.exists(os.path.join(build, "CMakeCache.txt")):
            configure += ["-G", "Ninja"]
        configure += shlex.split(os.environ.get("TALVEK_CMAKE_ARGS", ""))
        self.announce("configuring the CMake build in " + build, level=2)
        subprocess.run(configure, check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 1)
        subprocess.run([cmake, "--build", build, "--target", "talvek_python", "talvek_data",
                        "--parallel", jobs], check=True)
        shutil.rmtree(stage, ignore_errors=True)
        for component in ("python", "data"):
            subprocess.run([cmake, "--install", build, "--component", component], check=True)
        # Everything installed into the python folder goes beside the module.
        target = os.path.dirname(os.path.abspath(self.get_ext_fullpath(ext.name)))
        os.makedirs(target, exist_ok=True)
        built = os.path.join(stage, "python")
        suffix = os.path.basename(self.get_ext_fullpath(ext.name))
        if not os.path.isfile(os.path.join(built, suffix)):
            raise RuntimeError("the CMake build made no %s (found: %s)" % (suffix, os.listdir(built)))
        for name in os.listdir(built):
            src, dst = os.path.join(built, name), os.path.join(target, name)
            if os.path.isdir(src):
                shutil.rmtree(dst, ignore_errors=True)
                shutil.copytree(src, dst, symlinks=False)
            else:
                shutil.copy2(src, dst)


setup(
    version=project_version(),
    ext_modules=[CMakeExtension("talvek")],
    cmdclass={"build_ext": BuildWithCMake},
    zip_safe=False,
)
