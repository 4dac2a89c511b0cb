# Two commands for a fresh Debian 12 machine (run as root, or with sudo):
#   make demo   installs what the library, the module and the examples need, builds them
#               (build/demo, no tests), runs the examples (C and Python) and lists their files
#   make test   installs what is missing (the readers and tools of the tests too), builds
#               release and sanitizer builds, runs all tests

# Debian's own interpreter: a python3 earlier on PATH may lack the packages below.
PYTHON := /usr/bin/python3
# Jobs of the builds and test runs: every core this process may use (nproc
# follows the CPU affinity, so "taskset -c 0,1 make test" runs two).
JOBS := $(shell nproc)
# Each fuzz target of "make fuzz" (and "make test") runs this many inputs
# after its seeds or this many seconds, whichever comes first; a target
# still running two minutes past its seconds fails (a hang on one input).
FUZZ_RUNS := 4000
FUZZ_SECONDS := 30
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# What the library, the Python module and the examples need (make demo):
# the build tools, zlib and libdeflate (PDF and PNG streams), FreeType and
# fontconfig (text in installed fonts), the Xlib headers (screen windows on
# the X display; libX11 itself is loaded at run time), the interpreter and
# its headers.
DEMO_PACKAGES := cmake ninja-build g++ make zlib1g-dev libdeflate-dev libfreetype-dev \
  libfontconfig-dev libx11-dev python3 python3-dev

APT_PACKAGES := $(DEMO_PACKAGES) libgtest-dev libgmock-dev \
  libbenchmark-dev python3 python3-dev python3-numpy python3-pil python3-scipy \
  ghostscript qpdf poppler-utils \
  hershey-fonts-data fonts-liberation2 python3-freetype \
  libxml2-utils w3c-sgml-lib librsvg2-bin ipe texlive-latex-recommended texlive-fonts-recommended \
  python3-matplotlib python3-contourpy proj-bin \
  fonts-urw-base35 texlive-latex-base \
  hp2xx openjdk-17-jdk-headless
# PDF streams are deflated with libdeflate.
APT_PACKAGES += libdeflate-dev
# PNG files are checked by pngcheck.
APT_PACKAGES += pngcheck
# Readers of the WMF and EMF files in the tests.
APT_PACKAGES += libwmf-bin emf2svg printemf
# Readers of the GIF, TIFF, BMP and PPM files in the tests.
APT_PACKAGES += giflib-tools libtiff-tools netpbm
# libFuzzer targets of the file readers (make fuzz); the map data generator
# check (gmt dumps the GSHHG shorelines, borders and rivers).
APT_PACKAGES += clang libclang-rt-14-dev gmt gmt-gshhg-low
# The high-resolution shorelines and rivers (GSHH, HSEA), generated into the
# build tree; the full resolution (gmt-gshhg-full) is left to the user.
APT_PACKAGES += gmt-gshhg-high
# Image readers: netpbm and tiffcp (libtiff-tools) make the test images
# that Pillow reads as the reference.
APT_PACKAGES += netpbm libtiff-tools
# Bitmap and TrueType fonts: bdftopcf checks the BDF fixture, FreeType
# (libfreetype-dev) and fontTools read the TrueType fonts as references,
# DejaVu is the installed font of the tests and a source of the bitmap
# fonts; clang and its runtime build the libFuzzer targets (make fuzz).
APT_PACKAGES += xfonts-utils libfreetype-dev python3-fonttools fonts-dejavu-core
# Screen and metafile text: FreeType renders installed fonts that fontconfig
# chooses (fc-match is the tests' reference of the choice).
APT_PACKAGES += libfontconfig-dev fontconfig
# FITS files of the tests are written and read back by astropy.
APT_PACKAGES += python3-astropy
# The exact integers of Boost.Multiprecision are the reference of the
# orientation and in-circle tests.
APT_PACKAGES += libboost-dev
# The X tests run on their own Xvfb, look at windows with xwininfo
# and xprop (x11-utils), capture them with import (imagemagick) and play
# the user with xdotool.
APT_PACKAGES += xvfb x11-utils xdotool imagemagick
# The installed-copy test hides the source and build trees in a private
# mount namespace (unshare, mount).
APT_PACKAGES += util-linux mount
# The type stubs of the Python module are checked by mypy and its stubtest.
APT_PACKAGES += python3-mypy
# EPS pages are included with clip and trim by latex (texlive-latex-base)
# and dvips (texlive-binaries), then rendered by Ghostscript.
APT_PACKAGES += texlive-binaries
# Array arguments given as pandas Series are checked against numpy's
# reading of them.
APT_PACKAGES += python3-pandas

# The installed packages: pkg-config reads talvek.pc, nm and readelf
# (binutils) list exports and sonames, and pip builds the module with
# Debian's setuptools and wheel.
APT_PACKAGES += pkgconf binutils python3-pip python3-setuptools python3-wheel

# Peers and tools of the side-by-side benchmark only: make bench installs them.
BENCH_PACKAGES := python3-matplotlib python3-plplot gnuplot-nox time

DEMO_DIR := out/demo

.PHONY: all deps packages demo-deps release asan test fuzz demo bench clean glyphs data

all: release

deps:
	@$(MAKE) --no-print-directory packages PACKAGES="$(APT_PACKAGES)"
	@$(MAKE) --no-print-directory data

# Installs the Debian packages of PACKAGES that are missing.
packages:
	@missing=$$(for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	done); \
	if [ -n "$$missing" ]; then \
	  echo "installing:" $$missing; \
	  $(SUDO) apt-get update -q && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q --no-install-recommends $$missing; \
	fi

demo-deps:
	@$(MAKE) --no-print-directory packages PACKAGES="$(DEMO_PACKAGES)"

# The npm packages of the region files' sources (world-atlas, us-atlas),
# fetched once with the machine's npm into build/atlas/ and checked by their
# SHA-1 sums, for the check of the committed region files
# (tools/make_regions.py). Without npm or the registry the check is skipped
# (and fails in CI); the build needs neither.
data:
	@if command -v npm >/dev/null; then $(PYTHON) tools/make_regions.py --fetch || \
	  echo "make data: the region sources could not be fetched"; \
	else echo "make data: npm is missing, the region sources are not fetched"; fi

.PHONY: bench-deps
bench-deps:
	@$(MAKE) --no-print-directory packages PACKAGES="$(BENCH_PACKAGES)"

release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)

# A sanitizer build without test times of its own takes the release run's,
# so that CTest starts its longest tests first.
test: release asan
	ctest --preset release -j $(JOBS)
	@cost=Testing/Temporary/CTestCostData.txt; \
	if [ -f build/release/$$cost ] && [ ! -f build/asan/$$cost ]; then \
	  mkdir -p build/asan/Testing/Temporary && cp build/release/$$cost build/asan/$$cost; fi
	ctest --preset asan -j $(JOBS)
	$(MAKE) --no-print-directory fuzz

# Builds the libFuzzer targets of fuzz/ with clang and runs each briefly on
# its seeds; any finding fails. Longer runs: make fuzz FUZZ_RUNS=-1 FUZZ_SECONDS=600
fuzz: deps
	cmake --preset fuzz -DTALVEK_FUZZ_RUNS=$(FUZZ_RUNS) -DTALVEK_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build --preset fuzz -j $(JOBS)
	ctest --preset fuzz -j $(JOBS) --timeout $$(( $(FUZZ_SECONDS) + 120 ))

# The library, the module and the examples only, configured without tests
# and benchmarks (no GoogleTest needed).
demo: demo-deps
	cmake --preset demo
	cmake --build --preset demo -j $(JOBS)
	@rm -rf $(DEMO_DIR) && mkdir -p $(DEMO_DIR)
	@cd $(DEMO_DIR) && for ex in ../../build/demo/examples/example_*; do \
	  echo "== $$(basename $$ex)"; $$ex || exit 1; \
	done
	@cd $(DEMO_DIR) && for ex in ../../examples/*.py; do \
	  echo "== $$(basename $$ex)"; \
	  PYTHONPATH=../../build/demo/python $(PYTHON) $$ex || exit 1; \
	done
	@echo "== files written in $(DEMO_DIR):"
	@ls -l $(DEMO_DIR)

bench: release bench-deps
	./build/release/bench/talvek_bench
	PYTHONPATH=build/release/python $(PYTHON) bench/peers.py

# Regenerates the glyph tables and the character-code test cases.
glyphs: deps
	$(PYTHON) tools/make_glyphs.py
	$(PYTHON) tools/make_codec_cases.py

clean:
	rm -rf build out
