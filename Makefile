# The two commands a new player or developer needs:
#   make run    sets up (installs missing Debian packages), builds and starts the game
#   make test   sets up, builds and runs every test: the test programs, the same
#               programs built with AddressSanitizer and UndefinedBehaviorSanitizer,
#               each fuzz target for FUZZ_SECONDS, a soak of SOAK_HOURS virtual
#               hours under the sanitizers, and the browser's build (test-web)
# and for the browser (docs/WEB.md):
#   make web        builds the page into $(WEB_BUILD)/site and the node program
#                   into $(WEB_BUILD)/cli
#   make web-serve  serves the page on localhost and prints its address
BUILD ?= build
ASAN_BUILD ?= $(BUILD)-asan
FUZZ_BUILD ?= $(BUILD)-fuzz
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 20
SOAK_HOURS ?= 24
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
# emcc runs its helpers with node and needs Debian's node modules (acorn) on NODE_PATH.
WEB_NODE_PATH ?= $(patsubst %/acorn,%,$(firstword $(wildcard /usr/share/nodejs/acorn /usr/lib/nodejs/acorn /usr/local/lib/node_modules/acorn)))

.PHONY: run test test-unit test-sanitized test-fuzz test-web build setup clean web web-serve

setup:
	@./tools/setup.sh

build: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/glorpak $(ARGS)

test: test-unit test-sanitized test-fuzz test-web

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

# The browser's build: the same core as WebAssembly (emscripten), the page and
# the node program. Release, as the page is served.
web: setup
	@NODE_PATH=$(WEB_NODE_PATH) emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DGLORPAK_WEB=ON \
		-DCMAKE_BUILD_TYPE=Release >/dev/null
	@NODE_PATH=$(WEB_NODE_PATH) cmake --build $(WEB_BUILD) -j $(JOBS)

web-serve: web
	@echo "GLORPAK in a browser: http://127.0.0.1:$(WEB_PORT)/  (Ctrl+C stops the server)"
	@python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)/site

# The node program against the native one (the same bytes), then the page in
# headless Chromium (playwright-core from npm ci, Debian's chromium).
test-web: build web
	@test -d node_modules/playwright-core || { echo "test-web: playwright-core is missing: run npm ci (tools/setup.sh does)"; exit 1; }
	GLORPAK_NATIVE=$(BUILD)/glorpak GLORPAK_WEB_BUILD=$(WEB_BUILD) node --test --test-concurrency=1 tests/web/

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
