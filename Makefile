# The entry points: `make run`, `make test` and `make package` (the Debian
# package), the README's; `make` or `make build` (the program, every test and
# benchmark), `make program` (the program alone), `make install` and
# `make uninstall`, and `make dev`, `make fuzz`, `make bench` and `make clean`.
# Each installs what is missing of its Debian packages on a fresh Debian 12
# machine (as root, or through sudo); every other step (the pinned Node, the
# page's packages, the page, its embedding, the program, then running, testing
# or packaging it) is done as the tree's owner. `make run` and `make package`
# build only the program, and install only what that needs; `make test` builds
# every test and benchmark too, and installs the test tools. A build with
# nothing changed changes no file.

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

# Root never builds in a tree that is another user's (a `sudo make run` in
# one's own clone): it installs the Debian packages itself and runs every step
# that writes into the tree as the tree's owner, in the owner's home, so that
# no path of the tree becomes root's. An owner without an account here cannot
# be acted as: one line says so, and nothing is built.
TREE_OWNER := $(shell stat -c %u $(ROOT))
ifeq ($(shell id -u),0)
ifneq ($(TREE_OWNER),0)
OWNER_ENTRY := $(shell getent passwd $(TREE_OWNER) | cut -d: -f1,4,6 | tr : ' ')
AS_OWNER = setpriv --reuid=$(TREE_OWNER) --regid=$(word 2,$(OWNER_ENTRY)) --init-groups \
	env HOME=$(word 3,$(OWNER_ENTRY)) USER=$(word 1,$(OWNER_ENTRY)) LOGNAME=$(word 1,$(OWNER_ENTRY))
ifneq ($(filter-out install uninstall clean,$(or $(MAKECMDGOALS),all)),)
ifeq ($(OWNER_ENTRY),)
$(error La carpeta $(ROOT) es del usuario $(TREE_OWNER), que no tiene cuenta en esta máquina: ejecute 'make$(if $(MAKECMDGOALS), $(MAKECMDGOALS))' como el dueño de la carpeta)
endif
$(info La carpeta es de $(word 1,$(OWNER_ENTRY)): se construye como $(word 1,$(OWNER_ENTRY)), y solo los paquetes de Debian se instalan como root.)
endif
endif
endif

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
	@$(AS_OWNER) bash tools/node.sh ensure $(abspath $(BUILD))

pinned-node: debs
	@$(AS_OWNER) bash tools/node.sh install $(abspath $(BUILD))

# npm ci only when the lock file changed since the last install; the links
# only when they are missing or point elsewhere.
npm: node
	@if [ ! -f $(UI)/node_modules/.package-lock.json ] || [ $(UI)/package-lock.json -nt $(UI)/node_modules/.package-lock.json ]; then \
	  cd $(UI) && $(AS_OWNER) $(NODE_RUN) npm ci --no-audit --no-fund; fi
	@for d in e2e bench; do [ "$$(readlink $$d/node_modules)" = ../$(UI)/node_modules ] || \
	  $(AS_OWNER) ln -sfn ../$(UI)/node_modules $$d/node_modules; done

deps: debs node npm

# The page, when it is out of date (tools/build-page.sh says when).
ui: npm
	@$(AS_OWNER) bash tools/build-page.sh $(abspath $(BUILD))

# The cache and the objects' dependency lists hold absolute paths: a build
# folder copied or moved with its tree is emptied (but for the pinned Node) and
# configured afresh for the new place. Its objects would all be rebuilt anyway.
configure: debs
	@if [ -f $(BUILD)/CMakeCache.txt ] && ! grep -qxF 'CMAKE_HOME_DIRECTORY:INTERNAL=$(ROOT)' $(BUILD)/CMakeCache.txt; then \
	  echo "La carpeta $(BUILD) se configuró en otra ubicación: se configura de nuevo aquí."; \
	  $(AS_OWNER) find $(BUILD) -mindepth 1 -maxdepth 1 ! -name node -exec rm -rf {} +; fi
	@[ -f $(BUILD)/CMakeCache.txt ] || $(AS_OWNER) cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

# CMake's makefiles take the compiler's list of each object's headers into the
# build only at the start of the next build: a second pass takes them at once,
# so that the next build with nothing changed writes nothing.
cmake_build = echo "cmake --build $(1) -j$(JOBS) $(2)" && $(AS_OWNER) cmake --build $(1) -j$(JOBS) $(2) && \
	$(AS_OWNER) cmake --build $(1) -j$(JOBS) $(2) >/dev/null

program: ui configure
	@$(call cmake_build,$(BUILD),--target zadaz-ovoderuziv)

build: ui configure pinned-node
	@$(call cmake_build,$(BUILD))

run: program
	@$(AS_OWNER) bash tools/with-display.sh $(BUILD)/bin/zadaz-ovoderuziv

test: test-debs build
	@$(AS_OWNER) $(NODE_RUN) bash tools/run-tests.sh $(BUILD)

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
# Under umask 022, whatever the caller's, so that every folder it makes is
# 0755 as Debian's are.
install: $(INSTALL_BUILDS)
	$(installable)umask 022 && DESTDIR="$(DESTDIR)" cmake -DCMAKE_INSTALL_PREFIX="$(PREFIX)" -P $(INSTALL_RULES)

# Removes what `make install` lays with the same PREFIX and DESTDIR, listed by
# an install into a scratch folder.
uninstall: $(INSTALL_BUILDS)
	@$(installable)scratch=$$(mktemp -d) && trap 'rm -rf "$$scratch"' EXIT && \
	DESTDIR="$$scratch" cmake -DCMAKE_INSTALL_PREFIX="$(PREFIX)" -P $(INSTALL_RULES) >/dev/null && \
	find "$$scratch" ! -type d -printf '%P\n' | while read -r f; do rm -fv "$(DESTDIR)/$$f" || exit 1; done && \
	{ rmdir "$(DESTDIR)$(PREFIX)/share/doc/zunda-desktop" 2>/dev/null || true; }

# The Debian package $(BUILD)/zunda-desktop_<version>_<architecture>.deb. Its
# members carry the commit's time (unless SOURCE_DATE_EPOCH names one) and it is
# made under umask 022 (CPack's folders and the package's own members take
# their modes from it), so that two builds of one commit give the same package
# whoever makes it.
package: program
	@cd $(BUILD) && export SOURCE_DATE_EPOCH="$${SOURCE_DATE_EPOCH:-$$($(AS_OWNER) git -C $(ROOT) log -1 --format=%ct 2>/dev/null)}" && \
	{ [ -n "$$SOURCE_DATE_EPOCH" ] || unset SOURCE_DATE_EPOCH; } && umask 022 && $(AS_OWNER) cpack --config CPackConfig.cmake

# Development: the page from the development server on port 1420, in a Debug
# build of the program alone; without a display, on a virtual one as `make run`.
dev: ui
	$(AS_OWNER) cmake -S . -B build-dev -DZUNDA_DEV_SERVER=ON -DCMAKE_BUILD_TYPE=Debug
	@$(call cmake_build,build-dev,--target zadaz-ovoderuziv)
	@$(AS_OWNER) bash tools/with-dev-server.sh $(abspath $(BUILD)) 1420 \
	  bash $(ROOT)/tools/with-display.sh $(ROOT)/build-dev/bin/zadaz-ovoderuziv

# Fuzz targets, built with clang into their own folder.
fuzz: fuzz-debs npm ui
	$(AS_OWNER) env CC=clang CXX=clang++ cmake -S . -B build-fuzz -DZUNDA_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	@$(call cmake_build,build-fuzz)

bench: test-debs build
	@for b in $(BUILD)/bin/bench_*; do [ -x "$$b" ] && $(AS_OWNER) "$$b"; done; true
	@cd $(UI) && ls ../../../bench/*.bench.ts >/dev/null 2>&1 && $(AS_OWNER) $(NODE_RUN) npx vitest bench --run --root ../../.. bench || true
	@cd $(UI) && $(AS_OWNER) $(NODE_RUN) npx vitest run --config ../../../bench/vitest.config.mts --reporter=dot --silent=false || true

clean:
	rm -rf $(BUILD) build-dev build-fuzz $(UI)/dist
