# One backend folder per platform; sources are picked by their suffix, never by #if.
if(WIN32)
  set(SONDREL_PLATFORM win32)
else()
  set(SONDREL_PLATFORM posix)
  add_compile_definitions(_FILE_OFFSET_BITS=64)
endif()
