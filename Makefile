# The two commands of README.md, plus benchmarks.
#   make run    set-up, build, and run the example project
#   make test   set-up, then the whole test suite under AddressSanitizer and UBSan
#   make bench  set-up, then the benchmarks of an optimised build

JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
SANITIZE_DIR := build/sanitize

.PHONY: deps run test bench clean

deps:
	@bash scripts/install-deps

$(RELEASE_DIR)/build.ninja: | deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release

$(SANITIZE_DIR)/build.ninja: | deps
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON

run: deps $(RELEASE_DIR)/build.ninja
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	@echo "Velmora libraries, tests and benchmarks are built in $(RELEASE_DIR)."
	@echo "The command-line runner is not part of this build yet; run 'make test' to check the engine."

test: deps $(SANITIZE_DIR)/build.ninja
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)

bench: deps $(RELEASE_DIR)/build.ninja
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	@for b in $(RELEASE_DIR)/bench/velmora_bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build
