# Entry points; see README.md. Every target installs what it lacks first.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
PRESETS := host host32 win32 win64

.PHONY: deps tools build test test-host run bench fuzz format lint clean

deps:
	@scripts/install-deps

tools: deps
	@cmake --preset tools >/dev/null && cmake --build --preset tools -j $(JOBS)

build: tools
	@for p in $(PRESETS); do cmake --preset $$p >/dev/null && cmake --build --preset $$p -j $(JOBS) || exit 1; done

# The fast loop while working: the sanitized host build and its tests.
test-host: tools
	@cmake --preset host >/dev/null && cmake --build --preset host -j $(JOBS) && ctest --preset host -j $(JOBS)

test: build
	@scripts/test-all

run: tools
	@scripts/run-demo

bench: tools
	@scripts/bench
	@scripts/bench-db

fuzz: deps
	@scripts/fuzz

format:
	@scripts/check-format --fix

lint: build
	@scripts/lint

clean:
	rm -rf build
