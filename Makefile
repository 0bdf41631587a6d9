# The two commands of the README: `make play` and `make test`.
JOBS ?= $(shell nproc)
CTEST_FLAGS ?= --output-on-failure -j $(JOBS)
# The sanitizer run: leaks count, and any undefined behaviour stops the test.
ASAN_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all deps configure build play install test test-default test-web test-web-run test-asan asan-build asan-ctest \
	bench fuzz clean web serve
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

# Every run always happens; the result fails when any failed. The web tests
# mostly wait on the page, so they run beside the sanitizer build, which
# yields the cores to them (nice); their report follows the build's.
WEB_LOG = build/test-web.log
test: deps
	@status=0; \
	$(MAKE) --no-print-directory test-default || status=1; \
	web=0; \
	if $(MAKE) --no-print-directory web build; then \
		echo "make test: the web tests run beside the sanitizer build; their report follows it"; \
		( $(MAKE) --no-print-directory test-web-run >$(WEB_LOG) 2>&1; echo $$? >$(WEB_LOG).status ) & \
		web=$$!; \
	else status=1; fi; \
	asan=0; $(MAKE) --no-print-directory asan-build ASAN_NICE="nice -n 10" || asan=1; \
	if [ $$web -ne 0 ]; then \
		wait $$web; cat $(WEB_LOG); [ "$$(cat $(WEB_LOG).status)" = 0 ] || status=1; \
	fi; \
	if [ $$asan -eq 0 ]; then $(MAKE) --no-print-directory asan-ctest || status=1; else status=1; fi; \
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
# binary. The tests run three at a time (QUENBO_WEB_JOBS=N for another number).
test-web: web build
	$(MAKE) --no-print-directory test-web-run

test-web-run:
	node tests/web/run.mjs build/web build/default/quenbo

# The sanitizer build (clang) also holds the fuzz targets, so the game is
# compiled with sanitizers once; its tests include a few seconds of each target.
test-asan: asan-build
	$(MAKE) --no-print-directory asan-ctest

ASAN_NICE ?=
asan-build: deps
	@cmake --preset asan >/dev/null
	$(ASAN_NICE) cmake --build --preset asan -j $(JOBS)

asan-ctest:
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
