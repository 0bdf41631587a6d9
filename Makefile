# The two commands of the README: `make play` and `make test`.
JOBS ?= $(shell nproc)
CTEST_FLAGS ?= --output-on-failure -j $(JOBS)

.PHONY: all deps build play test test-default test-asan bench fuzz clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

play: build
	@if [ -x build/default/quenbo ]; then build/default/quenbo $(ARGS); \
	else echo "The game binary is not built yet (no Platform/desktop/main.cpp)."; fi

test: deps test-default test-asan

test-default: build
	cd build/default && ctest $(CTEST_FLAGS)

test-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	cd build/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest $(CTEST_FLAGS)

bench: build
	@for b in build/default/bench_*; do [ -x $$b ] && $$b --benchmark_repetitions=5 --benchmark_report_aggregates_only=true; done

fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	@if [ -x fuzz/run ]; then fuzz/run 60; else echo "no fuzz targets yet"; fi

clean:
	rm -rf build
