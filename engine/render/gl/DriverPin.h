#pragma once
// Under AddressSanitizer only. Mesa loads its GL driver when a context is made and unloads it when the last
// one goes; LeakSanitizer reports at exit, when the driver's module is gone, so it cannot name the module
// that the driver's own allocations came from and no suppression can match them. Keeping the driver loaded
// for the life of the process lets the leak suppressions (tests/lsan.supp) name it. Elsewhere a no-op.
namespace engine {

void keepGlDriverLoadedForLeakReports();

}  // namespace engine
