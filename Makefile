# The two commands of the README: `make play` and `make test`.
JOBS ?= $(shell nproc)
CTEST_FLAGS ?= --output-on-failure -j $(JOBS)
# The sanitizer run: leaks count, and any undefined behaviour stops the test.
ASAN_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all deps configure build play install test test-default test-web test-asan bench fuzz clean web serve
# The two builds each use every core; running them side by side only thrashes.
.NOTPARALLEL:

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset default >/dev/null

build: configure
	cmake --build --preset default -j $(JOBS)

# Only what the window needs, so the first game starts soon.
play: configure
	cmake --build --preset default -j $(JOBS) --target quenbo
	build/default/quenbo $(ARGS)

# The standard tree under PREFIX: bin/quenbo, share/quenbo, the desktop
# entry, the icons and the AppStream metainfo.
PREFIX ?= /usr/local
install: configure
	cmake --build --preset default -j $(JOBS) --target quenbo
	cmake --install build/default --prefix "$(PREFIX)"

# Every run always happens; the result fails when any failed.
test: deps
	@status=0; \
	for t in test-default test-web test-asan; do \
		$(MAKE) --no-print-directory $$t || status=1; \
	done; \
	if [ $$status -ne 0 ]; then echo "make test: some tests failed (see above)"; fi; \
	exit $$status

test-default: build
	cd build/default && ctest $(CTEST_FLAGS)

# The browser build: Debian's emscripten finds the JavaScript parser it
# needs for optimised output among the test tools' npm packages.
WEB_ENV = NODE_PATH=$(CURDIR)/tests/web/node_modules
web: deps
	@$(WEB_ENV) cmake --preset web >/dev/null
	$(WEB_ENV) cmake --build --preset web -j $(JOBS)

PORT ?= 8080
serve: web
	node tests/web/server.mjs build/web $(PORT)

# The page in headless Chromium; the layout check compares with the desktop
# binary. One test runs at a time (QUENBO_WEB_JOBS=N for N at a time). They
# are timed against the page, so nothing else should run beside them: beside
# a build, or two at a time on two cores, they fail.
test-web: web build
	node tests/web/run.mjs build/web build/default/quenbo

# The sanitizer build (clang) also holds the fuzz targets, so the game is
# compiled with sanitizers once; its tests include a few seconds of each target.
test-asan: deps
	@cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	cd build/asan && $(ASAN_ENV) ctest $(CTEST_FLAGS)

bench: configure
	cmake --build --preset default -j $(JOBS)
	@for b in build/default/bench_*; do \
		if [ -x $$b ]; then $$b --benchmark_repetitions=5 --benchmark_report_aggregates_only=true || exit 1; fi; \
	done

# Twice the 90 s in which fuzz_compose once found a lost level, for every target.
FUZZ_SECONDS ?= 180
fuzz: deps
	@cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS) --target fuzz_all
	fuzz/run $(FUZZ_SECONDS)

clean:
	rm -rf build
