#pragma once

namespace TestSupport {

// Mesa's EGL unloads its software driver when the last display closes; the
// driver's own allocations then lose their roots and the leak checker at exit
// reports them from an unknown module, where no suppression can name them.
// Loading the driver once more, never to be unloaded, keeps them rooted (and
// named, so tests/lsan.supp covers what the driver really leaks). Does
// nothing where the driver is not installed.
void KeepTheSoftwareGlDriverLoaded();

}  // namespace TestSupport
