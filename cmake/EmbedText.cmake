# cmake -DIN=file -DOUT=file.inc -P EmbedText.cmake: writes IN as a C++ raw string literal.
file(READ "${IN}" text)
file(WRITE "${OUT}" "R\"__design__(${text})__design__\"\n")
