# The two commands of README.md, plus the tools of the house.
#   make run     set-up, build, and run the command line on the example project
#   make test    set-up, then the format check, the whole test suite under AddressSanitizer and UBSan,
#                the tests of threaded code under ThreadSanitizer, the whole optimised tree (-O3,
#                warnings as errors) and one short run of every benchmark
#   make check   the whole test suite under AddressSanitizer and UBSan alone: the edit-test loop
#   make test-tsan  the tests of threaded code under ThreadSanitizer alone
#   make bench   set-up, then the benchmarks of an optimised build
#   make format  lays out every C++ file by .clang-format
#   make screenshots  renders the desktop window's pages into docs/screenshots
#   make lint    runs clang-tidy (.clang-tidy) over every source and test file
#   make release-check  the release gate over this tree (it runs the whole test suite)

JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
SANITIZE_DIR := build/sanitize
TSAN_DIR := build/tsan
LINT_DIR := build/lint
EXAMPLE_OUTPUT := build/example-output
CXX_FILES = $(shell git ls-files '*.cpp' '*.hpp')
# The trees `make test` builds compile each library and test program as a few unity units: the
# standard, JSON and test-framework code they all instantiate is compiled once per unit, not once per
# file. Developers' own trees compile file by file.
UNITY := -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16
# The test programs that run code on several threads; ThreadSanitizer runs them in their own tree.
THREADED_TESTS := velmora_hazard_tests velmora_sources_tests velmora_gmpe_tests velmora_session_tests

.PHONY: deps run test check test-asan test-tsan optimised bench bench-smoke format format-check lint release-check clean screenshots

deps:
	@bash scripts/install-deps

# The optimised tree holds the programs and the benchmarks; the tests run in the sanitizer trees.
$(RELEASE_DIR)/build.ninja: | deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF $(UNITY)

$(SANITIZE_DIR)/build.ninja: | deps
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF \
	  -DBUILD_SHARED_LIBS=ON $(UNITY)

# Configured only, never built: clang-tidy reads its compile commands. Without precompiled headers,
# as clang cannot read the ones g++ writes.
$(LINT_DIR)/build.ninja: | deps
	cmake -S . -B $(LINT_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF \
	  -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON

$(TSAN_DIR)/build.ninja: | deps
	cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_TSAN=ON -DVELMORA_BENCH=OFF \
	  -DBUILD_SHARED_LIBS=ON $(UNITY)

# The runner never replaces a result package, so the previous example output goes first.
run: deps $(RELEASE_DIR)/build.ninja
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target velmora
	rm -rf $(EXAMPLE_OUTPUT)
	$(RELEASE_DIR)/src/velmora/cli/velmora examples/area_source_project.json $(EXAMPLE_OUTPUT) \
	  --gmpe akkar-cagnan-2010 --levels 0.01,0.02,0.05,0.1,0.2,0.3,0.4,0.6,0.8,1.0
	@echo "Result package: $(EXAMPLE_OUTPUT)"
	@echo "Hazard curve ($(EXAMPLE_OUTPUT)/hazard_curves/pga.csv):"
	@cat $(EXAMPLE_OUTPUT)/hazard_curves/pga.csv

test: deps format-check test-asan test-tsan bench-smoke

check: test-asan

test-asan: deps $(SANITIZE_DIR)/build.ninja
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)

# In this tree parallel loops run on plain threads the sanitizer follows: see core/parallel.hpp and tsan.supp.
test-tsan: deps $(TSAN_DIR)/build.ninja
	cmake --build $(TSAN_DIR) -j $(JOBS) --target $(THREADED_TESTS)
	@for t in $(THREADED_TESTS); do \
	  echo "ThreadSanitizer: $$t"; \
	  TSAN_OPTIONS="suppressions=$(CURDIR)/tsan.supp halt_on_error=1 second_deadlock_stack=1" \
	    $$(find $(TSAN_DIR)/tests -name $$t -type f) --gtest_brief=1 || exit 1; \
	done

# Every target of the optimised tree, so that no -O3 diagnostic can come back unseen.
optimised: deps $(RELEASE_DIR)/build.ninja
	cmake --build $(RELEASE_DIR) -j $(JOBS)

# Every benchmark once, briefly, so that none can rot; `make bench` measures.
bench-smoke: optimised
	@for b in $(RELEASE_DIR)/bench/velmora_bench_*; do \
	  $$b --benchmark_min_time=0.001 > /dev/null || { echo "$$b failed" >&2; exit 1; }; \
	done
	@echo "Benchmarks: every program ran."

# Every benchmark program runs briefly; one table lists each benchmark's time and per-item figure.
bench: optimised
	@for b in $(RELEASE_DIR)/bench/velmora_bench_*; do \
	  $$b --benchmark_min_time=0.2 --benchmark_format=json 2>/dev/null || echo "$$b failed" >&2; \
	done | awk -f bench/bench_table.awk

# The desktop window's tests render every page; this keeps their pictures in docs/screenshots.
screenshots: deps $(SANITIZE_DIR)/build.ninja
	cmake --build $(SANITIZE_DIR) -j $(JOBS) --target velmora_gui_tests
	VELMORA_SCREENSHOTS=$(CURDIR)/docs/screenshots $(SANITIZE_DIR)/tests/gui/desktop/velmora_gui_tests --gtest_brief=1

format:
	clang-format -i $(CXX_FILES)

format-check: deps
	@clang-format --dry-run -Werror $(CXX_FILES) || { echo "Unformatted C++ files: run 'make format'." >&2; exit 1; }

lint: deps $(LINT_DIR)/build.ninja
	run-clang-tidy -p $(LINT_DIR) -quiet -j $(JOBS) '$(CURDIR)/(src|tests)/'

# The gate configures, builds and tests this tree itself, in a fresh build folder with the sanitizer
# tree's options; exit 0 means ready, 2 internally ready.
release-check: deps $(SANITIZE_DIR)/build.ninja
	cmake --build $(SANITIZE_DIR) -j $(JOBS) --target velmora-release
	$(SANITIZE_DIR)/src/velmora/cli/velmora-release --root . --output $(SANITIZE_DIR)/release_readiness.json \
	  --external-manifest validation/external_validation_manifest.json

clean:
	rm -rf build
