# Short commands over CMake; see README.md.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 4)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
LEVELS ?= 3

.PHONY: all deps configure build run test check-generated generate bench clean

all: build

# Installs the Debian packages the build needs that are missing; quick when all are there.
deps:
	sh tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Builds only the runner and what it links, then runs the game on its default content: it
# plays itself through LEVELS levels.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target headless
	$(BUILD)/headless --autoplay win --levels $(LEVELS)

# Builds and passes the tests (the generator's check mode is one of them).
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

generate:
	python3 tools/ecsgen/ecsgen.py

check-generated:
	python3 tools/ecsgen/ecsgen.py --check

bench: build
	$(BUILD)/ecs_bench
	$(BUILD)/gameplay_bench
	$(BUILD)/gameplay_bench --level Levels/Level02
	python3 tools/make_levels.py --enemies 10 100 1000 2000 3000 5000 10000 --out $(BUILD)/scaling
	$(BUILD)/gameplay_bench --scaling $(BUILD)/scaling --frames 600

clean:
	rm -rf $(BUILD)
