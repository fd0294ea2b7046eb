# A thin driver over CMake: every target first makes sure the Debian packages are there.
PRESET ?= default
BUILD  := build/$(PRESET)
JOBS   ?= $(shell nproc)
# Seconds each fuzz target runs: `make fuzz` takes FUZZ_SECONDS, `make test` its own shorter pass.
FUZZ_SECONDS ?= 60
TEST_FUZZ_SECONDS ?= 30

.PHONY: all deps deps-test configure build run test test-default test-asan test-fuzz fuzz bench clean

all: build

deps:
	@./scripts/install-deps

# The packages that only the tests use come with the test targets, not with `make run`.
deps-test:
	@./scripts/install-deps --test

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

# Only the program, not the tests, benchmarks or fuzzers, so a first run on a clean clone is quick;
# `make build` and `make test` build everything.
run: configure
	@cmake --build --preset $(PRESET) -j $(JOBS) --target kivrel
	@./$(BUILD)/bin/kivrel

# The suite, then the same suite under AddressSanitizer and UndefinedBehaviorSanitizer, then a
# short fuzz pass.
test:
	@$(MAKE) --no-print-directory test-default
	@$(MAKE) --no-print-directory test-asan
	@$(MAKE) --no-print-directory test-fuzz

test-default: deps-test build
	@ctest --preset $(PRESET) -j $(JOBS)

test-asan: deps-test
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

test-fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@./fuzz/run.sh build/fuzz $(TEST_FUZZ_SECONDS)

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@./fuzz/run.sh build/fuzz $(FUZZ_SECONDS)

bench: deps
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench -j $(JOBS)
	@./bench/run.sh build/bench

clean:
	@rm -rf build

# Desktop integration: the Debian package (in $(BUILD)/packages) and the README's screenshot.
.PHONY: package screenshot
package: build
	@cmake --build --preset $(PRESET) --target package

screenshot: build
	@./scripts/screenshot $(BUILD)/bin/kivrel docs/screenshot.png
