// The process entry of the program users run.
#include "window_program.h"

int main() {
  try {
    return zunda::run_window_program({});
  } catch (...) {
    return 101;
  }
}
