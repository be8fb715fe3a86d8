# MvrZstd and MvrLzma: the coders of compact (version "3") bodies. Required,
# like the deflaters, so that every build reads and writes the same files.
add_library(MvrZstd INTERFACE)
mvr_link_system_library(MvrZstd PKG libzstd LIB zstd HEADER zstd.h)
if(NOT MvrZstd_FOUND)
  message(FATAL_ERROR "libzstd not found (Debian: apt-get install libzstd-dev)")
endif()
add_library(MvrLzma INTERFACE)
mvr_link_system_library(MvrLzma PKG liblzma LIB lzma HEADER lzma.h)
if(NOT MvrLzma_FOUND)
  message(FATAL_ERROR "liblzma not found (Debian: apt-get install liblzma-dev)")
endif()
