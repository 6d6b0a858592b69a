# The two commands a new player or developer needs:
#   make run    sets up (installs missing Debian packages), builds and starts the game
#   make test   sets up, builds and runs every test (make test-fast: the quick ones): the test programs,
#               the style checks (clang-format, clang-tidy), the same programs built with AddressSanitizer and UndefinedBehaviorSanitizer,
#               each fuzz target for FUZZ_SECONDS, a soak of SOAK_HOURS virtual
#               hours under the sanitizers, the install and the Debian package
#               (built as make package builds it), and the browser's build (test-web)
# and for installing:
#   make install  installs the built game (PREFIX, default /usr/local; DESTDIR works)
#   make package  builds the Debian package into $(PACKAGE_BUILD)/package/
# and for the browser (docs/WEB.md):
#   make web        builds the page into $(WEB_BUILD)/site and the node program
#                   into $(WEB_BUILD)/cli
#   make web-serve  serves the page on localhost and prints its address
BUILD ?= build
ASAN_BUILD ?= $(BUILD)-asan
FUZZ_BUILD ?= $(BUILD)-fuzz
PACKAGE_BUILD ?= $(BUILD)-package
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 20
SOAK_HOURS ?= 24
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
# emcc runs its helpers with node and needs Debian's node modules (acorn) on NODE_PATH.
WEB_NODE_PATH ?= $(patsubst %/acorn,%,$(firstword $(wildcard /usr/share/nodejs/acorn /usr/lib/nodejs/acorn /usr/local/lib/node_modules/acorn)))

.PHONY: run test test-unit test-fast test-style test-sanitized test-fuzz test-package test-web build setup setup-package \
	setup-test setup-web install package clean web web-serve

# What building and playing need; the test command and the package add their own.
setup:
	@./tools/setup.sh run

setup-package:
	@./tools/setup.sh package

setup-test:
	@./tools/setup.sh test

setup-web:
	@./tools/setup.sh web

build: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLORPAK_WERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/glorpak $(ARGS)

test: test-unit test-style test-sanitized test-fuzz test-package test-web

# The tests build with every warning an error; a player's build only warns,
# so a newer compiler's new warning never stops someone from playing.
WERROR ?= OFF
test-unit test-fast test-style: WERROR = ON

test-unit: setup-test build
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

# The tests that take seconds, for a developer's own loop (no window, no
# whole-game replays).
test-fast: build
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS) -L fast

# The sources' style: clang-format on every tracked C++ file and clang-tidy
# (.clang-tidy) over the program's sources, with the test build's compile
# commands (tools/check-style).
test-style: setup-test build
	./tools/check-style --build $(BUILD)

# The whole test suite again, every program and the game itself built with the
# sanitizers (-O1: they find the same faults, and it builds faster). The window
# host is left out: its tests need a display.
test-sanitized: setup-test
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DGLORPAK_SANITIZE=ON -DGLORPAK_WERROR=ON -DGLORPAK_SDL=OFF -DGLORPAK_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS)

# libFuzzer targets (clang) for FUZZ_SECONDS each, then the sanitized soak.
test-fuzz: setup-test
	BUILD_DIR=$(FUZZ_BUILD) ./fuzz/run $(FUZZ_SECONDS)
	./$(FUZZ_BUILD)/glorpak_soak $(SOAK_HOURS) --quiet

install: build
	cmake --install $(BUILD) --prefix $(PREFIX) --strip

# The package is built in a folder of its own with the distribution's hardening
# flags (dpkg-buildflags: fortified functions, stack protector, read-only
# relocations bound at start-up; PIE is the compiler's default), then packed by
# CPack; its tests (lintian, the extracted program, its dependencies) run there.
package: setup-package
	@export DEB_BUILD_MAINT_OPTIONS=hardening=+all && \
	cmake -S . -B $(PACKAGE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DGLORPAK_TESTS=OFF -DGLORPAK_BENCH=OFF -DGLORPAK_PACKAGE_TESTS=ON \
		-DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
		-DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)" >/dev/null
	@cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	@cd $(PACKAGE_BUILD) && cpack -G DEB >/dev/null
	@ls $(PACKAGE_BUILD)/package/*.deb

test-package: setup-test package
	cd $(PACKAGE_BUILD) && ctest --output-on-failure --no-tests=error -L install

# The browser's build: the same core as WebAssembly (emscripten), the page and
# the node program. Release, as the page is served.
web: setup-web
	@NODE_PATH=$(WEB_NODE_PATH) emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DGLORPAK_WEB=ON \
		-DCMAKE_BUILD_TYPE=Release -DGLORPAK_WERROR=$(WERROR) >/dev/null
	@NODE_PATH=$(WEB_NODE_PATH) cmake --build $(WEB_BUILD) -j $(JOBS)

web-serve: web
	@echo "GLORPAK in a browser: http://127.0.0.1:$(WEB_PORT)/  (Ctrl+C stops the server)"
	@python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)/site

# The node program against the native one (the same bytes), then the page in
# headless Chromium (playwright-core from npm ci, Debian's chromium).
test-web: WERROR = ON
test-web: setup-test build web
	@test -d node_modules/playwright-core || { echo "test-web: playwright-core is missing: run npm ci (tools/setup.sh does)"; exit 1; }
	GLORPAK_NATIVE=$(BUILD)/glorpak GLORPAK_WEB_BUILD=$(WEB_BUILD) node --test --test-concurrency=1 tests/web/

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(PACKAGE_BUILD) $(WEB_BUILD)
