// Finds the records of a compact body: stretches of the modified file that
// follow a stretch of the original closely enough to be sent as bytewise
// differences, and the literal bytes between them.
#pragma once

#include <cstdint>
#include <vector>

namespace tarvo::compact {

// `literal` bytes of the modified file as they are, then `copy` bytes sent as
// their difference from the original at `origin`.
struct Record {
  uint32_t literal;
  uint32_t copy;
  uint32_t origin;
};

// The records of the whole modified file, in order; their literal and copy
// lengths add up to sMod. Throws std::bad_alloc when the index or the list
// cannot be held.
std::vector<Record> FindRecords(const uint8_t* original, uint32_t sOrig, const uint8_t* modified, uint32_t sMod);

}  // namespace tarvo::compact
