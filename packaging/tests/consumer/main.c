/* consumer_c ORIGINAL MODIFIED FOLDER: the same round trip as main.cpp,
   from C, to show that the core's header is C as well. */
#include <TarvoCore.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Contents reads a whole file into a heap buffer the caller frees. It seeks to the end to learn
   the size, rewinds, and asks for one spare byte so that an empty file still gets a non-null
   allocation. It returns NULL if the file cannot be opened, measured or read in full. */
static char* Contents(const char* path, long* size) {
  FILE* f = fopen(path, "rb");
  char* data = NULL;
  if (f == NULL) return NULL;
  if (fseek(f, 0, SEEK_END) == 0 && (*size = ftell(f)) >= 0 && fseek(f, 0, SEEK_SET) == 0) {
    data = malloc((size_t)*size + 1);
    if (data != NULL && fread(data, 1, (size_t)*size, f) != (size_t)*size) {
      free(data);
      data = NULL;
    }
  }
  fclose(f);
  return data;
}

int main(int argc, char** argv) {
  char delta[4096], rebuilt[4096];
  /* The first field carries the structure's own size; the matcher, compressor and format are the
     standard ones, and no target name is set. */
  S_TARVO_CONSTRUCT_OPTIONS options = {sizeof options, 0, 0, 0, 1, TARVO_MATCHER_STANDARD, TARVO_COMPRESSOR_STANDARD, 0, NULL,
                                       TARVO_FORMAT_STANDARD, 0};
  E_TARVO_ERROR e;
  long expectedSize = 0, rebuiltSize = 0;
  char *expected, *got;
  int same;
  /* Exactly ORIGINAL, MODIFIED and an output folder are expected; any other count exits with 2,
     apart from the 1 of a failed round trip. */
  if (argc != 4) return 2;
  snprintf(delta, sizeof delta, "%s/pair-c.mvr", argv[3]);
  snprintf(rebuilt, sizeof rebuilt, "%s/rebuilt-c", argv[3]);
  e = ConstructDeltaFile(argv[1], argv[2], delta, NULL, &options);
  if (e != TARVO_OK) {
    printf("construction: %d\n", (int)e);
    return 1;
  }
  /* Rebuilding uses the same original with the delta just written, with no notification and
     default options. */
  e = ReconstructTargetFile(argv[1], delta, rebuilt, NULL, NULL);
  if (e != TARVO_OK) {
    printf("reconstruction: %d\n", (int)e);
    return 1;
  }
  expected = Contents(argv[2], &expectedSize);
  got = Contents(rebuilt, &rebuiltSize);
  /* An empty expected file counts as a failure. Sizes are compared before memcmp, so it never
     reads past the shorter buffer. */
  same = expected != NULL && got != NULL && expectedSize > 0 && expectedSize == rebuiltSize &&
         memcmp(expected, got, (size_t)expectedSize) == 0;
  free(expected);
  free(got);
  if (!same) {
    printf("the rebuilt file differs\n");
    return 1;
  }
  return 0;
}
