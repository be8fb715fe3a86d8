/*
 * Maps a construction choice onto an entry's format, matcher and compressor, and reads the choice
 * back from an entry. Only compact changes the format; the other three differ in matcher and
 * compressor alone. ConstructionChoiceOf tests standard, then compact, then fast, and leaves
 * thorough as the remainder.
 */
#include "process/ConstructionChoice.h"

#include "TarvoTaskEntry.h"
#include "TarvoTypes.h"

void ApplyConstructionChoice(CTarvoTaskEntry& entry, EConstructionChoice choice) {
  // Set for every choice, so an entry that was compact and is given another choice goes back to
  // the standard format.
  entry.SetFormat(choice == EConstructionChoice::compact ? TARVO_FORMAT_COMPACT : TARVO_FORMAT_STANDARD);
  switch (choice) {
    case EConstructionChoice::standard:
      entry.SetMatcher(TARVO_MATCHER_STANDARD);
      entry.SetCompressor(TARVO_COMPRESSOR_STANDARD);
      break;
    case EConstructionChoice::fast:
      entry.SetMatcher(TARVO_MATCHER_STANDARD);
      entry.SetCompressor(TARVO_COMPRESSOR_FAST);
      break;
    case EConstructionChoice::thorough:
      entry.SetMatcher(TARVO_MATCHER_THOROUGH);
      entry.SetCompressor(TARVO_COMPRESSOR_STRONGEST);
      break;
    case EConstructionChoice::compact:
      // The core reads neither for a compact file.
      entry.SetMatcher(TARVO_MATCHER_STANDARD);
      entry.SetCompressor(TARVO_COMPRESSOR_STANDARD);
      break;
  }
}

EConstructionChoice ConstructionChoiceOf(const CTarvoTaskEntry& entry) {
  if (entry.HasStandardConstruction()) return EConstructionChoice::standard;
  if (entry.GetFormat() == TARVO_FORMAT_COMPACT) return EConstructionChoice::compact;
  if (entry.GetMatcher() == TARVO_MATCHER_STANDARD && entry.GetCompressor() == TARVO_COMPRESSOR_FAST) {
    return EConstructionChoice::fast;
  }
  // Any matcher and compressor pair not caught above lands here, not only the thorough one.
  return EConstructionChoice::thorough;
}
