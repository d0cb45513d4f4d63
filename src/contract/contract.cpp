#include "contract/contract.h"

#include "contract/business_services.h"
#include "contract/financing_library.h"

namespace quorvel {

void RegisterContract() {
  RegisterBusinessContract();
  RegisterFinancingContract();
}

void UnregisterContract() {
  UnregisterFinancingContract();
  UnregisterBusinessContract();
}

}  // namespace quorvel
