# The two commands of README.md, plus benchmarks.
#   make run    set-up, build, and run the command line on the example project
#   make test   set-up, then the whole test suite under AddressSanitizer and UBSan
#   make bench  set-up, then the benchmarks of an optimised build
#   make release-check  set-up, then the release gate over this tree (it runs the whole test suite)

JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
SANITIZE_DIR := build/sanitize
EXAMPLE_OUTPUT := build/example-output

.PHONY: deps run test bench release-check clean

deps:
	@bash scripts/install-deps

$(RELEASE_DIR)/build.ninja: | deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release

$(SANITIZE_DIR)/build.ninja: | deps
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF

# The runner never replaces a result package, so the previous example output goes first.
run: deps $(RELEASE_DIR)/build.ninja
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target velmora
	rm -rf $(EXAMPLE_OUTPUT)
	$(RELEASE_DIR)/src/velmora/cli/velmora examples/area_source_project.json $(EXAMPLE_OUTPUT) \
	  --gmpe akkar-cagnan-2010 --levels 0.01,0.02,0.05,0.1,0.2,0.3,0.4,0.6,0.8,1.0
	@echo "Result package: $(EXAMPLE_OUTPUT)"
	@echo "Hazard curve ($(EXAMPLE_OUTPUT)/hazard_curves/pga.csv):"
	@cat $(EXAMPLE_OUTPUT)/hazard_curves/pga.csv

test: deps $(SANITIZE_DIR)/build.ninja
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)

# Every benchmark program runs briefly; one table lists each benchmark's time and per-item figure.
bench: deps $(RELEASE_DIR)/build.ninja
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	@for b in $(RELEASE_DIR)/bench/velmora_bench_*; do \
	  $$b --benchmark_min_time=0.2 --benchmark_format=json 2>/dev/null || echo "$$b failed" >&2; \
	done | awk -f bench/bench_table.awk

# The gate runs CTest over the sanitizer tree it was built in; exit 0 means ready, 2 internally ready.
release-check: deps $(SANITIZE_DIR)/build.ninja
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	$(SANITIZE_DIR)/src/velmora/cli/velmora-release --root . --output $(SANITIZE_DIR)/release_readiness.json \
	  --external-manifest validation/external_validation_manifest.json

clean:
	rm -rf build
