# The two entry points: `make run` and `make test`. Both install what is missing
# on a fresh Debian 12 machine (as root), build the page, embed it, build the
# program, then run or test it.

SHELL := /bin/bash
ROOT := $(CURDIR)
UI := apps/desktop/ui
BUILD := build
JOBS ?= $(shell nproc)

DEBS := build-essential cmake pkg-config git \
        libwebkit2gtk-4.1-dev libgtk-3-dev libsqlite3-dev libsodium-dev \
        nlohmann-json3-dev libbrotli-dev libgtest-dev \
        xvfb xauth x11-utils imagemagick chromium zbar-tools dbus-x11 iproute2 clang

.PHONY: all deps debs npm ui build run test dev fuzz bench clean

all: build

debs:
	@missing=""; for p in $(DEBS); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if ! command -v node >/dev/null 2>&1; then missing="$$missing nodejs npm"; fi; \
	if [ -n "$$missing" ]; then \
	  echo "Instalando:$$missing"; \
	  SUDO=""; [ "$$(id -u)" = 0 ] || SUDO=sudo; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing >/dev/null; \
	fi

# npm ci only when the lock file changed since the last install.
npm: debs
	@if [ ! -f $(UI)/node_modules/.package-lock.json ] || [ $(UI)/package-lock.json -nt $(UI)/node_modules/.package-lock.json ]; then \
	  cd $(UI) && npm ci --no-audit --no-fund; fi
	@ln -sfn ../$(UI)/node_modules e2e/node_modules

deps: debs npm

ui: npm
	cd $(UI) && npm run build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: ui $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS)

run: build
	@if [ -z "$$DISPLAY" ]; then \
	  echo "No hay pantalla (DISPLAY vacío): se inicia una pantalla virtual Xvfb en :77."; \
	  Xvfb :77 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 & \
	  sleep 1; export DISPLAY=:77 WEBKIT_DISABLE_DMABUF_RENDERER=1; \
	  exec $(BUILD)/bin/zadaz-ovoderuziv; \
	else exec $(BUILD)/bin/zadaz-ovoderuziv; fi

test: build
	@bash tools/run-tests.sh $(BUILD)

# Development: the page from the development server on port 1420.
dev: npm
	cmake -S . -B build-dev -DZUNDA_DEV_SERVER=ON -DCMAKE_BUILD_TYPE=Debug
	cd $(UI) && npm run build
	cmake --build build-dev -j$(JOBS)
	cd $(UI) && (npx vite --port 1420 --strictPort & echo $$! > /tmp/zunda-vite.pid); \
	sleep 2; $(ROOT)/build-dev/bin/zadaz-ovoderuziv; kill $$(cat /tmp/zunda-vite.pid)

# Fuzz targets, built with clang into their own folder.
fuzz: npm ui
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DZUNDA_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j$(JOBS)

bench: build
	@for b in $(BUILD)/bin/bench_*; do [ -x "$$b" ] && "$$b"; done; true
	@cd $(UI) && ls ../../../bench/*.bench.ts >/dev/null 2>&1 && npx vitest bench --run --root ../../.. bench || true

clean:
	rm -rf $(BUILD) build-dev build-fuzz $(UI)/dist
