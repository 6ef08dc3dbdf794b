// The addon stays loaded until the process ends. Node.js unloads an addon when the last
// environment that loaded it ends (workers that alone required it, say), and a later require
// loads it afresh; the prebuilds link their C++ runtime in, and handlers it registers for the
// process's exit would then point into code that was unmapped, ending the process at exit with a
// segmentation fault. Kept loaded, the addon is loaded once and its exit handlers stay valid.
#pragma once

namespace quillet::binding {

// Marks the module so that the host's unloading leaves it mapped; a host that refuses leaves it
// as it was.
void keep_module_loaded();

}  // namespace quillet::binding
