# Thin entry points; the work is in scripts/ and CMake.
PRESET ?= release
JOBS ?= 2

.PHONY: setup build run test bench fuzz mutate format deb clean

setup:
	@bash scripts/setup.sh

build: setup
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET) -j $(JOBS)

# Quiet unless the build fails: progress only, then the program.
run: setup
	@bash scripts/build-quietly.sh $(PRESET) $(JOBS)
	@bash scripts/run.sh

test: build
	@bash scripts/test.sh

# build/kestova-penvale_<version>_amd64.deb
deb: build
	@bash scripts/make-deb.sh

bench: build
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
