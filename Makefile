# A thin driver over CMake: every target first makes sure the Debian packages are there.
PRESET ?= default
BUILD  := build/$(PRESET)
JOBS   ?= $(shell nproc)

.PHONY: all deps configure build run test clean

all: build

deps:
	@./scripts/install-deps

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

run: build
	@./$(BUILD)/bin/kivrel

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

clean:
	@rm -rf build

# Desktop integration: the Debian package (in $(BUILD)/packages) and the README's screenshot.
.PHONY: package screenshot
package: build
	@cmake --build --preset $(PRESET) --target package

screenshot: build
	@./scripts/screenshot $(BUILD)/bin/kivrel docs/screenshot.png
