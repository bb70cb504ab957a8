# Two entry points for a fresh Debian machine: `make run` and `make test`.
PROGRAM ?= flyboard
PROGRAMS := flyboard wayplot5 glidevue
space := $(subst ,, )
ARGS ?=
JOBS ?= $(shell nproc)
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
WEB_DIR ?= build-web
HOST ?= 127.0.0.1
PORT ?= 8000
# Debian's emscripten runs its JS optimiser with node, which finds Debian's acorn only here.
EMSDK_NODE_PATH := /usr/share/nodejs

.PHONY: deps deps-native deps-web deps-deb deps-test build run test test-fast test-sanitize test-fuzz fuzz fuzz-build bench complexity format clean
.PHONY: web web-test-deps bench-web serve installable install uninstall deb
PREFIX ?= /usr/local
DESTDIR ?=
# The files each `make install` put in place, with DESTDIR, PREFIX, sizes and checksums: what
# `make uninstall` removes.
INSTALLED ?= $(BUILD_DIR)/installed-files.txt
# A value as one word of a recipe's shell, whatever it holds (spaces, &, |, ;, [ ], quotes).
shell_word = '$(subst ','\'',$(1))'

# The Debian packages, in sets: `make run` needs only the native set, `make web` adds the browser
# build's, `make test` everything the tests use; `make deps` installs them all.
deps:
	@./tools/install-deps.sh all

deps-native deps-web deps-deb deps-test:
	@./tools/install-deps.sh $(@:deps-%=%)

build: deps-test
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DSCR_TESTS=ON -DSCR_BENCH=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Only the program asked for: a first build directory gets no tests or benchmarks configured, and
# one that has them keeps them but builds just this target.
run:
	@case '$(PROGRAM)' in $(subst $(space),|,$(PROGRAMS))) ;; *) \
	  echo "make run: PROGRAM must be one of $(PROGRAMS), not '$(PROGRAM)'" >&2; exit 2;; esac
	@$(MAKE) --no-print-directory deps-native
	@[ -f $(BUILD_DIR)/CMakeCache.txt ] || \
	  cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DSCR_TESTS=OFF -DSCR_BENCH=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(PROGRAM)
	$(BUILD_DIR)/$(PROGRAM)/$(PROGRAM) $(ARGS)

# Every test, in an optimised build and again under AddressSanitizer + UndefinedBehaviorSanitizer,
# then every fuzz harness over its committed corpus: every stage runs even when one before it
# failed, and the summary at the end says how each went.
test:
	@MAKE="$(MAKE)" ./tools/test-stages.sh test-fast test-sanitize test-fuzz

test-fast: build web web-test-deps
	cmake -S . -B $(BUILD_DIR) -DSCR_WEB_DIR=$(abspath $(WEB_DIR))
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

test-sanitize: deps-test
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DSCR_SANITIZE=ON -DSCR_BENCH=OFF
	cmake --build $(ASAN_DIR) -j $(JOBS)
	ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS)

# The libFuzzer harnesses (clang): `make fuzz` runs each for FUZZ_SECONDS looking for new faults.
fuzz-build: deps-test
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSCR_FUZZ=ON -DSCR_BENCH=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS)

test-fuzz: fuzz-build
	ctest --test-dir $(FUZZ_DIR) --output-on-failure -j $(JOBS)

fuzz: fuzz-build
	fuzz/run_fuzzers.sh $(FUZZ_DIR) $(FUZZ_SECONDS) $(JOBS)

# The browser build: the glyph table, the icons and the page's tables come from a native build,
# the rest is em++. A first native build directory gets no tests or benchmarks configured, as the
# web set of packages has no GoogleTest; one that has them keeps them.
web: deps-web
	@[ -f $(BUILD_DIR)/CMakeCache.txt ] || \
	  cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DSCR_TESTS=OFF -DSCR_BENCH=OFF
	cmake --build $(BUILD_DIR) --target psf_to_table program_icons write_page_tables -j $(JOBS)
	NODE_PATH=$(EMSDK_NODE_PATH) emcmake cmake -S . -B $(WEB_DIR) -DCMAKE_BUILD_TYPE=Release \
	  -DSCR_PSF_TO_TABLE=$(abspath $(BUILD_DIR))/services/psf_to_table \
	  -DSCR_ICON_DIR=$(abspath $(BUILD_DIR))/icons \
	  -DSCR_PAGE_TABLES=$(abspath $(BUILD_DIR))/web/tables_tool/write_page_tables
	NODE_PATH=$(EMSDK_NODE_PATH) cmake --build $(WEB_DIR) -j $(JOBS)

# The page tests' node packages, as pinned by web/package-lock.json.
web-test-deps: web/node_modules/.package-lock.json
web/node_modules/.package-lock.json: web/package.json web/package-lock.json
	npm ci --prefix web --no-audit --no-fund

# The browser build's figures: CPU in real time, an hour headless against native, sizes, load.
bench-web: build web web-test-deps
	SCR_WEB_DIR=$(abspath $(WEB_DIR)) SCR_NATIVE_DIR=$(abspath $(BUILD_DIR)) node bench/web/page_bench.mjs
	SCR_WEB_DIR=$(abspath $(WEB_DIR)) SCR_NATIVE_DIR=$(abspath $(BUILD_DIR)) node bench/web/fast_forward_bench.mjs
	SCR_WEB_DIR=$(abspath $(WEB_DIR)) SCR_NATIVE_DIR=$(abspath $(BUILD_DIR)) node bench/web/going_back_bench.mjs

# The site alone ($(WEB_DIR)/site/), on HOST and PORT (HOST=0.0.0.0 for other machines, a phone
# on the same network), each file gzip-compressed where the browser takes that. A browser build
# already configured is only brought up to date (nothing is done when nothing changed); a first
# one is made by `make web`.
serve:
	@if [ -f $(WEB_DIR)/CMakeCache.txt ]; then \
	  NODE_PATH=$(EMSDK_NODE_PATH) cmake --build $(WEB_DIR) -j $(JOBS) -- --no-print-directory; \
	else $(MAKE) --no-print-directory web; fi
	python3 tools/serve_site.py --host '$(HOST)' --port '$(PORT)' '$(WEB_DIR)/site'

# What the install rules take, built in $(BUILD_DIR) (a first build directory gets no tests).
installable: deps-native
	@[ -f $(BUILD_DIR)/CMakeCache.txt ] || \
	  cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DSCR_TESTS=OFF -DSCR_BENCH=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS) --target installable

# The programs, their desktop entries, icons and metadata under $(DESTDIR)$(PREFIX) (a relative
# DESTDIR is taken from this folder; PREFIX must be absolute), added to the list in INSTALLED.
# `make uninstall` removes only the files listed there that are still as installed, under the
# DESTDIR and PREFIX they were installed with, so that uninstalling a staged tree never touches
# the system's own files, and says what it leaves.
install: installable
	./packaging/installed_files.sh install $(call shell_word,$(BUILD_DIR)) \
	  $(call shell_word,$(DESTDIR)) $(call shell_word,$(PREFIX)) $(call shell_word,$(INSTALLED))

uninstall:
	./packaging/installed_files.sh uninstall $(call shell_word,$(INSTALLED))

# The Debian package, in $(BUILD_DIR)/package/.
deb: installable deps-deb
	cpack --config $(BUILD_DIR)/CPackConfig.cmake -G DEB -B $(abspath $(BUILD_DIR))/package

# The functions past a cognitive complexity of 25, which `make test` refuses too.
complexity: build
	tools/complexity.sh $(BUILD_DIR) 25 $(JOBS)

bench: build
	for b in $(BUILD_DIR)/bench/*_bench; do $$b; done

format:
	find services script platform runner flyboard wayplot5 glidevue web/tables_tool tests bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR) $(WEB_DIR)
