// A point between a walk's look at a candidate and the checksum's open of
// it, where tests swap the entry for something else, to show that what the
// walk saw is checked again on what is opened. Nothing in a library or a
// program defines the function: only a test does, so in every real run the
// weak reference is null.
#pragma once

extern "C" __attribute__((weak, visibility("default"))) void MvrFindTestBeforeOpen(const char* path);

namespace mvrfind {

inline void TestPointBeforeOpen(const char* path) {
  if (MvrFindTestBeforeOpen != nullptr) MvrFindTestBeforeOpen(path);
}

}  // namespace mvrfind
