# make run    installs what is missing, builds, and starts Murmur with your home folder
# make test   installs what is missing, builds, starts the test services and runs every test
# make bench  runs every benchmark (NAME=x runs bench/x only)
# make install  installs Murmur under PREFIX (default /usr/local; DESTDIR is honoured)
# make package  makes the Debian package <BUILD>/murmur_<version>_<arch>.deb
BUILD     ?= build
PREFIX    ?= /usr/local
JOBS      ?= $(shell nproc)
CMAKE_ARGS ?=
NAME      ?=

.PHONY: all deps configure build test run bench screenshots install package clean

all: build

deps:
	@scripts/install-deps $(BUILD)

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@scripts/with-services scripts/run-tests $(BUILD)

run: build
	@scripts/run-app $(BUILD)/src/murmur

bench: deps
	@scripts/run-bench $(NAME)

screenshots: build
	@cmake --build $(BUILD) --target screenshots

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	@cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD)
