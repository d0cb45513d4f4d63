// The address of the machine's network adapter, as the trade login reports it. Sequential UUIDs carry it in their
// last six bytes; two of them that agree there show that it is real and not a random stand-in.
#pragma once

#include <string>

namespace quorvel {

// "00-1A-2B-3C-4D-5E", or empty when it cannot be found.
std::string GetAdapterAddress();
// "001A2B3C4D5E", or empty.
std::string GetAdapterAddressPlain();

}  // namespace quorvel
