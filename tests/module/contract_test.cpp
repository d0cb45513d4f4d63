// The business-server contract inside the built library. It has no export of its own: the entry point registers it
// at load and removes it at unload, and that call is also what keeps it in the link.
#include <gtest/gtest.h>

#include "base/files.h"
#include "platform/this_module.h"

namespace quorvel {
namespace {

TEST(ModuleContract, IsLinkedIntoTheLibrary) {
  const std::string library =
      ReadWholeFile(GetProgramFilePath().parent_path().parent_path() / "dist" / "QuorvelSystem.dll");
  // The names of both libraries, of proxies, records and arrays, and of methods that only a proxy's code holds.
  for (const char* name : {"BusinessServerLibrary", "FinancingLibrary", "TClientLoginService_Proxy", "TRzService_Proxy",
                           "TClientJJNewWareApplyRcd", "TBillNoListArray", "TParams", "JJ_ClientApplyEx",
                           "RZ_P2PFinancingApply", "CD_DeoptSplitUnit"}) {
    EXPECT_NE(library.find(name), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace quorvel
