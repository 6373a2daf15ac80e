// Test-only: the window program with the window tests' probe, started as
// zadaz-ovoderuziv-probe --probe <folder>. Never part of `make run`.
#include <iostream>
#include <string_view>

#include "window_program.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::string_view(argv[1]) != "--probe") {
    std::cerr << "uso: zadaz-ovoderuziv-probe --probe <carpeta>\n";
    return 2;
  }
  zunda::platform::ShellOptions options;
  options.driver = zunda::platform::make_probe(argv[2]);
  try {
    return zunda::run_window_program(options);
  } catch (...) {
    return 101;
  }
}
