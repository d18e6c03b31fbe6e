# The two commands of the README. Both install missing Debian packages first.
PRESET ?= release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
WERROR ?= OFF

.PHONY: run test build deps bench bench-raw bench-count bench-baseline clean format web web-check

run: build
	./build/$(PRESET)/tuvis

test: build
	ctest --preset $(PRESET)

build: deps
	cmake --preset $(PRESET) -DTUVIS_WERROR=$(WERROR) >/dev/null
	cmake --build --preset $(PRESET) -j $(JOBS)

deps:
	@tools/install-deps

# The benchmark table, every figure beside its goal (and the peers' where
# they are installed); `make bench-raw` runs the Google Benchmark binaries.
bench: deps
	@WERROR=$(WERROR) tools/ci/bench-table

# Instruction and heap counts (valgrind) against bench/baseline.json: fails
# when one grew by more than 5 %. `make bench-baseline` records them anew;
# commit it with the change that moved them, saying why.
bench-count: deps
	@WERROR=$(WERROR) JOBS=$(JOBS) tools/ci/bench-count

bench-baseline: deps
	@WERROR=$(WERROR) JOBS=$(JOBS) tools/ci/bench-count --update

bench-raw: PRESET = release
bench-raw: build
	@for b in build/release/*_bench; do [ -x "$$b" ] && "$$b"; done

format:
	find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build

# The game in the browser (WebAssembly), and its check in the browsers. Both
# build the same way (warnings are errors unless WERROR=OFF is given), so
# one never recompiles what the other built.
WEB_WERROR = $(if $(filter command line environment,$(origin WERROR)),$(WERROR),ON)

web:
	@WERROR=$(WEB_WERROR) JOBS=$(JOBS) tools/web/build

web-check:
	@WERROR=$(WEB_WERROR) JOBS=$(JOBS) tools/ci/web-check

# Lighthouse's mobile audit of the site, served gzipped and plain: the four
# scores of each (RUNS=n: the median Performance of n). Best on a quiet machine.
web-lighthouse: web
	@cd tests/web && { [ -d node_modules ] || npm ci --no-audit --no-fund >/dev/null; }
	@cd tools/web/lighthouse && { [ -d node_modules ] || npm ci --no-audit --no-fund >/dev/null; } && \
	  node run.mjs $(CURDIR)/build/web/site --runs $(or $(RUNS),1)
