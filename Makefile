# Thin entry points; the work is in scripts/ and CMake.
PRESET ?= release
JOBS ?= 2

.PHONY: setup build run test test-stress bench fuzz mutate format deb clean

setup:
	@bash scripts/setup.sh

build: setup
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET) -j $(JOBS)

# Quiet unless the build fails: progress only, then the program.
run: setup
	@bash scripts/build-quietly.sh $(PRESET) $(JOBS)
	@bash scripts/run.sh

# JOBS also sets how many test suites run side by side.
test: build
	@JOBS=$(JOBS) bash scripts/test.sh

# The end-to-end and service-backed suites STRESS_RUNS times (default 10) with every core but
# one kept busy; lists each case that failed at least once. Not part of `make test`.
test-stress: build
	@JOBS=$(JOBS) bash scripts/test-stress.sh

# build/kestova-penvale_<version>_amd64.deb
deb: build
	@bash scripts/make-deb.sh

bench: build
	@cmake --build --preset $(PRESET) -j $(JOBS) --target benchmarks
	@bash scripts/bench.sh

fuzz: setup
	@bash fuzz/run.sh

# Mutation testing of the interface (slow; not part of `make test`). One folder or file at a
# time: make mutate MUTATE=ui/notes
MUTATE ?= ui/transcription ui/notes ui/service
mutate: build
	@bash scripts/mutate.sh $(MUTATE)

format: setup
	@bash scripts/style.sh fix

clean:
	rm -rf build build-debug
