# Writes OUT, the English language library: the built-in string table (STRINGS) under the library's first
# line, with string 99 set to the program's file version (VERSION), the text the program accepts a library by.
file(READ "${STRINGS}" table)
string(REGEX REPLACE "(^|\n)99\t[^\n]*" "\\199\t${VERSION}" table "${table}")
if(NOT table MATCHES "(^|\n)99\t${VERSION}(\n|$)")
  message(FATAL_ERROR "${STRINGS} has no string 99")
endif()
file(WRITE "${OUT}" "QVSLANG 1\n${table}")
