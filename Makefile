# Two commands for a fresh Debian 12 machine (run as root, or with sudo):
#   make demo   installs what is missing, builds, runs the examples (C and Python) and lists their files
#   make test   installs what is missing, builds release and sanitizer builds, runs all tests

# Debian's own interpreter: a python3 earlier on PATH may lack the packages below.
PYTHON := /usr/bin/python3
JOBS := $(shell nproc)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

APT_PACKAGES := cmake ninja-build g++ make zlib1g-dev libgtest-dev libgmock-dev \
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

# Peers and tools of the side-by-side benchmark only: make bench installs them.
BENCH_PACKAGES := python3-matplotlib python3-plplot gnuplot-nox time

DEMO_DIR := out/demo

.PHONY: all deps release asan test demo bench clean glyphs

all: release

deps:
	@missing=$$(for p in $(APT_PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	done); \
	if [ -n "$$missing" ]; then \
	  echo "installing:" $$missing; \
	  $(SUDO) apt-get update -q && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q --no-install-recommends $$missing; \
	fi

.PHONY: bench-deps
bench-deps:
	@$(MAKE) --no-print-directory deps APT_PACKAGES="$(BENCH_PACKAGES)"

release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)

test: release asan
	ctest --preset release -j $(JOBS)
	ctest --preset asan -j $(JOBS)

demo: release
	@rm -rf $(DEMO_DIR) && mkdir -p $(DEMO_DIR)
	@cd $(DEMO_DIR) && for ex in ../../build/release/examples/example_*; do \
	  echo "== $$(basename $$ex)"; $$ex || exit 1; \
	done
	@cd $(DEMO_DIR) && for ex in ../../examples/*.py; do \
	  echo "== $$(basename $$ex)"; \
	  PYTHONPATH=../../build/release/python $(PYTHON) $$ex || exit 1; \
	done
	@echo "== files written in $(DEMO_DIR):"
	@ls -l $(DEMO_DIR)

bench: release bench-deps
	./build/release/bench/talvek_bench
	PYTHONPATH=build/release/python $(PYTHON) bench/peers.py

# libFuzzer targets of the readers of outside files (clang), each run briefly.
FUZZ_PACKAGES := clang
FUZZ_SECONDS := 30

.PHONY: fuzz
fuzz:
	@$(MAKE) --no-print-directory deps APT_PACKAGES="$(FUZZ_PACKAGES)"
	cmake -S fuzz -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++
	cmake --build build/fuzz -j $(JOBS)
	@for f in build/fuzz/*_fuzz; do echo "== $$f"; $$f -max_total_time=$(FUZZ_SECONDS) || exit 1; done

# Regenerates the glyph tables and the character-code test cases.
glyphs: deps
	$(PYTHON) tools/make_glyphs.py
	$(PYTHON) tools/make_codec_cases.py

clean:
	rm -rf build out
