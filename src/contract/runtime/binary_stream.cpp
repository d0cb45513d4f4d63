#include "contract/runtime/binary_stream.h"

namespace quorvel {

constinit const TypeInfo TROBinaryMemoryStream::kClass{TypeKind::kClass, "TROBinaryMemoryStream", nullptr,
                                                       &CreateObject<TROBinaryMemoryStream>};

}  // namespace quorvel
