# The two commands a new player or developer needs:
#   make run    sets up (installs missing Debian packages), builds and starts the game
#   make test   sets up, builds and runs every test: the test programs, the same
#               programs built with AddressSanitizer and UndefinedBehaviorSanitizer,
#               each fuzz target for FUZZ_SECONDS, and a soak of SOAK_HOURS
#               virtual hours under the sanitizers, and the install and the
#               Debian package (built as make package builds it)
# and for installing:
#   make install  installs the built game (PREFIX, default /usr/local; DESTDIR works)
#   make package  builds the Debian package into $(PACKAGE_BUILD)/package/
BUILD ?= build
ASAN_BUILD ?= $(BUILD)-asan
FUZZ_BUILD ?= $(BUILD)-fuzz
PACKAGE_BUILD ?= $(BUILD)-package
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 20
SOAK_HOURS ?= 24

.PHONY: run test test-unit test-sanitized test-fuzz test-package build setup setup-package setup-test \
	install package clean

# What building and playing need; the test command and the package add their own.
setup:
	@./tools/setup.sh run

setup-package:
	@./tools/setup.sh package

setup-test:
	@./tools/setup.sh test

build: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/glorpak $(ARGS)

test: test-unit test-sanitized test-fuzz test-package

test-unit: setup-test build
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

# The whole test suite again, every program and the game itself built with the
# sanitizers (-O1: they find the same faults, and it builds faster). The window
# host is left out: its tests need a display.
test-sanitized: setup-test
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DGLORPAK_SANITIZE=ON -DGLORPAK_SDL=OFF -DGLORPAK_BENCH=OFF >/dev/null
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

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(PACKAGE_BUILD)
