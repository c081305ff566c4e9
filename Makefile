# orvel: `make demo` and `make test` are all a fresh machine needs.
JOBS ?= $(shell nproc)

.PHONY: setup build test demo bench clean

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

demo: setup
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	python3 tools/demo/run_demo.py --player build/release/bin/orvel-player --out build/release/out

bench: setup
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	./build/release/bench/orvel-bench --benchmark_out=build/release/bench.json --benchmark_out_format=json
	python3 bench/table.py build/release/bench.json

clean:
	rm -rf build
