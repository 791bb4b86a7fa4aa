# Writes a C++ source that holds a file's bytes as an array, with a function that
# returns them.
# usage: cmake -DINPUT=icon.png -DOUTPUT=icon_data.cpp -DFUNCTION=appIconPng -DHEADER=desktop/app_icon.h -P embed_file.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT} by cmake/embed_file.cmake.\n"
  "#include \"${HEADER}\"\n\n"
  "namespace {\nconst unsigned char kBytes[${size}] = {\n    ${bytes}\n};\n}  // namespace\n\n"
  "std::span<const unsigned char> ${FUNCTION}() { return kBytes; }\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
