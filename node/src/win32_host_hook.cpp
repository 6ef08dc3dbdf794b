// Windows only. The addon imports the Node-API functions from "node.exe", the name in the import
// library, yet the host that loads it may have any name (a renamed node.exe, an embedder,
// Electron). The import is delay-loaded, so that no DLL named node.exe is looked for when the addon
// loads; the first call to a Node-API function asks this hook first, and the hook answers with the
// process's own executable, which is the module that exports those functions.
#include <windows.h>
// After windows.h, whose types it uses.
#include <delayimp.h>

#include <cstring>

namespace {

// The helper passes the DLL's name as the import library spells it, in whatever case.
FARPROC WINAPI resolve_host(unsigned notification, PDelayLoadInfo info) {
  if (notification != dliNotePreLoadLibrary || _stricmp(info->szDll, "node.exe") != 0) {
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(GetModuleHandleW(nullptr));
}

}  // namespace

// The MinGW runtime's delay-load helper calls this hook before it binds a DLL. It is initialised
// data, in place as soon as the addon is mapped, so before the first Node-API call; this
// definition takes the place of the runtime's empty one.
extern "C" {
PfnDliHook __pfnDliNotifyHook2 = resolve_host;
}
