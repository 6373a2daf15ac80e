#include "shell.h"
namespace zunda::platform {
Result<int> run_shell(AppContext, ShellHooks) { return fail("sin implementar"); }
}
