#include "platform/ShownName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Hostile names as a difference file or a walked tree may hold them, and
// what a terminal gets to see.
TEST(ShownName, EscapesEverythingThatIsNotPrintableText) {
  const struct {
    std::string name, shown;
  } cases[] = {
      {"plain/name.mvr", "plain/name.mvr"},
      {"Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac.bin", "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac.bin"},  // UTF-8 letters stay
      {"with space \"and\" back\\slash", "with space \"and\" back\\slash"},
      {"$'\\n'", "'$'$'\\'''\\n'$'\\''"},  // looks like a quoted name: quoted itself
      {"it's", "'it'$'\\'''s'"},
      {"", "''"},
      {"x\x1b]0;T\x07y", "'x'$'\\033'']0;T'$'\\007''y'"},                  // window title
      {"\x1b[2J", "$'\\033''[2J'"},                                           // clear screen
      {"\x1b]8;;http://e.x/\x1b\\link\x1b]8;;\x1b\\",                          // OSC 8 link
       "$'\\033'']8;;http://e.x/'$'\\033''\\link'$'\\033'']8;;'$'\\033''\\'"},
      {"a\nsize: 1", "'a'$'\\n''size: 1'"},                                  // a forged line
      {"cr\rtab\t", "'cr'$'\\r''tab'$'\\t'"},
      {"del\x7f", "'del'$'\\177'"},
      {"c1\xc2\x9b" "31m", "'c1'$'\\302\\233''31m'"},                        // CSI as a UTF-8 C1 control
      {"raw\x9b\xff", "'raw'$'\\233\\377'"},                                  // bytes that are not UTF-8
      {"cut\xe2\x82", "'cut'$'\\342\\202'"},                                  // truncated sequence
      {"over\xc0\xaf", "'over'$'\\300\\257'"},                                // overlong '/'
      {"over\xe0\x80\xaf", "'over'$'\\340\\200\\257'"},                       // overlong in three bytes
      {"half\xed\xa0\x80", "'half'$'\\355\\240\\200'"},                       // lone surrogate
      {"line\xe2\x80\xa8sep", "'line'$'\\342\\200\\250''sep'"},               // U+2028
      {std::string("nul\0x", 5), "'nul'$'\\000''x'"},
      // Invisible format characters, which reorder or hide what follows.
      {"invoice_\xe2\x80\xaegpj.exe", "'invoice_'$'\\342\\200\\256''gpj.exe'"},  // U+202E right-to-left override
      {"lre\xe2\x80\xaax", "'lre'$'\\342\\200\\252''x'"},                        // U+202A, first embedding
      {"alm\xd8\x9c" "1", "'alm'$'\\330\\234''1'"},                               // U+061C Arabic letter mark
      {"zw\xe2\x80\x8bsp", "'zw'$'\\342\\200\\213''sp'"},                        // U+200B zero width space
      {"rlm\xe2\x80\x8f", "'rlm'$'\\342\\200\\217'"},                            // U+200F, last mark
      {"wj\xe2\x81\xa0" "x\xe2\x81\xa4", "'wj'$'\\342\\201\\240''x'$'\\342\\201\\244'"},  // U+2060, U+2064
      {"a\xe2\x81\xa6" "b\xe2\x81\xa9", "'a'$'\\342\\201\\246''b'$'\\342\\201\\251'"},   // isolates U+2066..U+2069
      {"\xef\xbb\xbf" "bom", "$'\\357\\273\\277''bom'"},                         // U+FEFF
      {"\xe2\x80\xae\xe2\x81\xa6", "$'\\342\\200\\256\\342\\201\\246'"},       // one run of escapes
      {"soft\xc2\xad" "hy", "'soft'$'\\302\\255''hy'"},                           // U+00AD soft hyphen
      {"tag\xf3\xa0\x81\x81", "'tag'$'\\363\\240\\201\\201'"},                // U+E0041 tag letter
      // Their printable neighbours stay: U+200A, U+2010, U+202F, U+205F, U+2065.
      {"\xe2\x80\x8a\xe2\x80\x90\xe2\x80\xaf\xe2\x81\x9f\xe2\x81\xa5",
       "\xe2\x80\x8a\xe2\x80\x90\xe2\x80\xaf\xe2\x81\x9f\xe2\x81\xa5"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::ShownName(c.name), c.shown) << c.name;
}

}  // namespace
