# The two commands a new player or developer needs:
#   make run    sets up (installs missing Debian packages), builds and starts the game
#   make test   sets up, builds and runs every test: the test programs, the same
#               programs built with AddressSanitizer and UndefinedBehaviorSanitizer,
#               each fuzz target for FUZZ_SECONDS, and a soak of SOAK_HOURS
#               virtual hours under the sanitizers
BUILD ?= build
ASAN_BUILD ?= $(BUILD)-asan
FUZZ_BUILD ?= $(BUILD)-fuzz
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 20
SOAK_HOURS ?= 24

.PHONY: run test test-unit test-sanitized test-fuzz build setup clean

setup:
	@./tools/setup.sh

build: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/glorpak $(ARGS)

test: test-unit test-sanitized test-fuzz

test-unit: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole test suite again, every program and the game itself built with the
# sanitizers (-O1: they find the same faults, and it builds faster). The window
# host is left out: its tests need a display.
test-sanitized: setup
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DGLORPAK_SANITIZE=ON -DGLORPAK_SDL=OFF -DGLORPAK_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS)

# libFuzzer targets (clang) for FUZZ_SECONDS each, then the sanitized soak.
test-fuzz: setup
	BUILD_DIR=$(FUZZ_BUILD) ./fuzz/run $(FUZZ_SECONDS)
	./$(FUZZ_BUILD)/glorpak_soak $(SOAK_HOURS) --quiet

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
