# orvel: `make demo` and `make test` are all a fresh machine needs.
JOBS ?= $(shell nproc)

.PHONY: setup build test demo bench clean fuzz

FUZZ_SECONDS ?= 300

setup:
	@tools/setup.sh

build: setup
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)

test: setup
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)
	# A short run of every fuzz target (clang, libFuzzer); make fuzz runs them longer.
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	FUZZ_SEED=1 fuzz/run.sh 4

demo: setup
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	python3 tools/demo/run_demo.py --player build/release/bin/orvel-player --out build/release/out

bench: setup
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	./build/release/bench/orvel-bench --benchmark_out=build/release/bench.json --benchmark_out_format=json
	python3 bench/table.py build/release/bench.json

fuzz: setup
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	fuzz/run.sh $(FUZZ_SECONDS)

clean:
	rm -rf build
