# The two entry points: `make run` and `make test`; and `make package`, the
# Debian package. They install what is missing on a fresh Debian 12 machine (as
# root or through sudo), build the page, embed it, build the program, then run,
# test or package it. `make run` and `make package` build only the program,
# and install only what that needs; `make test` builds every test and benchmark
# too, and installs the test tools.

SHELL := /bin/bash
ROOT := $(CURDIR)
UI := apps/desktop/ui
BUILD := build
JOBS ?= $(shell nproc)
# Where `make install` lays the program; DESTDIR, when given, is put in front.
PREFIX ?= /usr/local
# Every npm and Node step runs through this: the machine's Node when it suits
# the lock, else the pinned one in $(BUILD)/node.
NODE_RUN = bash $(ROOT)/tools/node.sh run $(abspath $(BUILD))

# What running and packaging need: the compiler and CMake, the libraries'
# headers (GoogleTest's too, since the one CMake project configures the tests),
# git (the package's time is its commit's), ImageMagick (the icons), Xvfb (for
# `make run` without a display) and the package's own tools.
DEBS := build-essential cmake pkg-config git \
        libwebkit2gtk-4.1-dev libgtk-3-dev libsqlite3-dev libsodium-dev \
        libbrotli-dev libsecret-1-dev libgtest-dev \
        imagemagick xvfb dpkg-dev file
# What only the tests and benchmarks use, installed by `make test` and `make bench`.
TEST_DEBS := gnome-keyring dbus-daemon dbus-x11 xauth x11-utils chromium zbar-tools iproute2 sqlite3 \
        libreoffice-calc-nogui python3-openpyxl \
        desktop-file-utils appstream lintian python3-gi gir1.2-atspi-2.0 at-spi2-core
FUZZ_DEBS := clang

.PHONY: all deps debs test-debs fuzz-debs node pinned-node npm ui configure program build run test install uninstall package dev fuzz bench clean

all: build

# Installs the Debian packages of the list $(1) that are missing (as root, or
# through sudo); $(2) adds Node.js and npm when neither the machine nor the
# build has them.
install_debs = missing=""; for p in $(1); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$(2)" ] && ! command -v npm >/dev/null 2>&1 && [ ! -x $(BUILD)/node/bin/npm ]; then missing="$$missing nodejs npm"; fi; \
	if [ -n "$$missing" ]; then \
	  echo "Instalando:$$missing"; \
	  SUDO=""; [ "$$(id -u)" = 0 ] || SUDO=sudo; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing >/dev/null; \
	fi

# Each list with the build's, in one apt run.
debs:
	@$(call install_debs,$(DEBS),node)

test-debs:
	@$(call install_debs,$(DEBS) $(TEST_DEBS),node)

fuzz-debs:
	@$(call install_debs,$(DEBS) $(FUZZ_DEBS),node)

# The pinned Node is fetched when the machine's won't do; for the tests (built
# by `make build`) even when it serves, so that the tests of the choice find it
# without a network.
node: debs
	@bash tools/node.sh ensure $(abspath $(BUILD))

pinned-node: debs
	@bash tools/node.sh install $(abspath $(BUILD))

# npm ci only when the lock file changed since the last install.
npm: node
	@if [ ! -f $(UI)/node_modules/.package-lock.json ] || [ $(UI)/package-lock.json -nt $(UI)/node_modules/.package-lock.json ]; then \
	  cd $(UI) && $(NODE_RUN) npm ci --no-audit --no-fund; fi
	@ln -sfn ../$(UI)/node_modules e2e/node_modules
	@ln -sfn ../$(UI)/node_modules bench/node_modules

deps: debs node npm

ui: npm
	cd $(UI) && $(NODE_RUN) npm run build

# The cache and the objects' dependency lists hold absolute paths: a build
# folder copied or moved with its tree is emptied (but for the pinned Node) and
# configured afresh for the new place. Its objects would all be rebuilt anyway.
configure: debs
	@if [ -f $(BUILD)/CMakeCache.txt ] && ! grep -qxF 'CMAKE_HOME_DIRECTORY:INTERNAL=$(ROOT)' $(BUILD)/CMakeCache.txt; then \
	  echo "La carpeta $(BUILD) se configuró en otra ubicación: se configura de nuevo aquí."; \
	  find $(BUILD) -mindepth 1 -maxdepth 1 ! -name node -exec rm -rf {} +; fi
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

program: ui configure
	cmake --build $(BUILD) -j$(JOBS) --target zadaz-ovoderuziv

build: ui configure pinned-node
	cmake --build $(BUILD) -j$(JOBS)

run: program
	@bash tools/with-display.sh $(BUILD)/bin/zadaz-ovoderuziv

test: test-debs build
	@$(NODE_RUN) bash tools/run-tests.sh $(BUILD)

# `make install` and `make uninstall` run the program's install rules as CMake's
# own install would, but without the manifest that it writes into the build
# folder, so that they change nothing in the tree: a program built by one user
# is installed by another (root). The tree's owner gets the program built first,
# as `make` builds it; anyone else installs what the owner built.
INSTALL_RULES := $(BUILD)/apps/desktop/native/package/cmake_install.cmake
ifeq ($(shell stat -c %u .),$(shell id -u))
INSTALL_BUILDS := program
endif
# Nothing built: one line says so, and make stops.
installable = $(if $(shell [ -f $(INSTALL_RULES) ] && [ -x $(BUILD)/bin/zadaz-ovoderuziv ] && echo built),,\
	$(error El programa no está construido en $(abspath $(BUILD)): ejecute 'make' como el dueño de la carpeta y luego 'make $@'))

# The program, its desktop entry, icons and metainfo under $(DESTDIR)$(PREFIX).
install: $(INSTALL_BUILDS)
	$(installable)DESTDIR="$(DESTDIR)" cmake -DCMAKE_INSTALL_PREFIX="$(PREFIX)" -P $(INSTALL_RULES)

# Removes what `make install` lays with the same PREFIX and DESTDIR, listed by
# an install into a scratch folder.
uninstall: $(INSTALL_BUILDS)
	@$(installable)scratch=$$(mktemp -d) && trap 'rm -rf "$$scratch"' EXIT && \
	DESTDIR="$$scratch" cmake -DCMAKE_INSTALL_PREFIX="$(PREFIX)" -P $(INSTALL_RULES) >/dev/null && \
	find "$$scratch" ! -type d -printf '%P\n' | while read -r f; do rm -fv "$(DESTDIR)/$$f" || exit 1; done && \
	{ rmdir "$(DESTDIR)$(PREFIX)/share/doc/zunda-desktop" 2>/dev/null || true; }

# The Debian package $(BUILD)/zunda-desktop_<version>_<architecture>.deb. Its
# members carry the commit's time (unless SOURCE_DATE_EPOCH names one), so that
# two builds of one commit give the same package.
package: program
	@cd $(BUILD) && export SOURCE_DATE_EPOCH="$${SOURCE_DATE_EPOCH:-$$(git -C $(ROOT) log -1 --format=%ct 2>/dev/null)}" && \
	{ [ -n "$$SOURCE_DATE_EPOCH" ] || unset SOURCE_DATE_EPOCH; } && cpack --config CPackConfig.cmake

# Development: the page from the development server on port 1420, in a Debug
# build of the program alone; without a display, on a virtual one as `make run`.
dev: ui
	cmake -S . -B build-dev -DZUNDA_DEV_SERVER=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build build-dev -j$(JOBS) --target zadaz-ovoderuziv
	@bash tools/with-dev-server.sh $(abspath $(BUILD)) 1420 \
	  bash $(ROOT)/tools/with-display.sh $(ROOT)/build-dev/bin/zadaz-ovoderuziv

# Fuzz targets, built with clang into their own folder.
fuzz: fuzz-debs npm ui
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DZUNDA_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j$(JOBS)

bench: test-debs build
	@for b in $(BUILD)/bin/bench_*; do [ -x "$$b" ] && "$$b"; done; true
	@cd $(UI) && ls ../../../bench/*.bench.ts >/dev/null 2>&1 && $(NODE_RUN) npx vitest bench --run --root ../../.. bench || true
	@cd $(UI) && $(NODE_RUN) npx vitest run --config ../../../bench/vitest.config.mts --reporter=dot --silent=false || true

clean:
	rm -rf $(BUILD) build-dev build-fuzz $(UI)/dist
