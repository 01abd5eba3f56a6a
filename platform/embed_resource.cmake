# Writes the INK resource as C++ source: the bitmap file without its 14-byte
# file header, which is what the resource compiler stores.
#   cmake -DINPUT=ink.bmp -DOUTPUT=ink_resource.cpp -P embed_resource.cmake
file(READ ${INPUT} bytes HEX)
string(SUBSTRING "${bytes}" 28 -1 dib)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," dib "${dib}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" dib "${dib}")
file(WRITE ${OUTPUT} "// Generated from ${INPUT}.\n#include <cstddef>\n\n"
  "extern const unsigned char INK_RESOURCE[] = {\n${dib}};\n"
  "extern const std::size_t INK_RESOURCE_SIZE = sizeof INK_RESOURCE;\n")
