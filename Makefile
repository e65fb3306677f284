# Thin wrapper around CMake. `make run` and `make test` install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 600
FUZZ_TEST_SECONDS ?= 20
SOAK_STEPS ?= 200000
SOAK_SEED ?=
# Kills of the program in the middle of each kind of write (the test run does 25).
KILL_ROUNDS ?= 200
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
DESTDIR ?=
ifeq ($(SANITIZE),1)
  BUILD := build-asan
  CMAKE_FLAGS += -DQUENZEL_SANITIZE=ON -DQUENZEL_WERROR=ON
endif

.PHONY: all deps configure build run test soak bless-render examples install deb bench fuzz clean format

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/quenzel /EV

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@scripts/run-fuzz --seconds $(FUZZ_TEST_SECONDS)

# The program under SOAK_STEPS random input steps in the sanitizer build (build-asan), its store
# checked after every step; SOAK_SEED replays a run (the seed is printed first).
soak: deps
	@cmake -S . -B build-asan -DQUENZEL_SANITIZE=ON -DQUENZEL_WERROR=ON >/dev/null
	@cmake --build build-asan -j $(JOBS) --target quenzel-cli
	build-asan/quenzel-cli soak --steps $(SOAK_STEPS) $(if $(SOAK_SEED),--seed $(SOAK_SEED))
	@cmake --build build-asan -j $(JOBS) --target quenzel_tests
	QUENZEL_KILL_ROUNDS=$(KILL_ROUNDS) build-asan/quenzel_tests --gtest_filter='KillTest.*'

# Takes the pictures quenzel-cli draws now as the references of tests/render/ (review them first).
bless-render: build
	@tests/render/bless $(BUILD)/quenzel-cli

# Plays the session scripts of data/examples again and keeps the drawings they save as the samples
# (look at them before committing: quenzel-cli render data/examples/NAME.vlx -o NAME.png --fit).
examples: build
	@for script in data/examples/*.qks; do \
	  data/examples/make-example $(BUILD)/quenzel-cli $$script $${script%.qks}.vlx || exit 1; \
	done

# Installs into PREFIX (default /usr/local); DESTDIR stages the tree elsewhere, for packaging.
install: CMAKE_FLAGS += -DCMAKE_INSTALL_PREFIX=$(PREFIX)
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD)

# The Debian package quenzel_VERSION_ARCH.deb, built for /usr and copied here:
# `sudo apt install ./quenzel_*.deb` installs it.
deb: CMAKE_FLAGS += -DCMAKE_INSTALL_PREFIX=/usr
deb: build
	@rm -rf $(BUILD)/package
	cd $(BUILD) && cpack -G DEB -B package
	cp $(BUILD)/package/quenzel_*.deb .

bench: deps
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUENZEL_BENCH=ON -DQUENZEL_TESTS=OFF >/dev/null
	@cmake --build build-bench -j $(JOBS) --target quenzel_bench
	build-bench/quenzel_bench

fuzz: deps
	@scripts/run-fuzz --seconds $(FUZZ_SECONDS)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build build-asan build-bench build-fuzz
