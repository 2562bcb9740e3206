# QUORVEX_STRICT (clang++ only; .ci/run builds with it): every warning class
# the code is clean of is an error, so that a new one fails the build. The
# two classes the code still has are shown, not fatal: sign conversions
# (-Wconversion includes them) and commands defined without a prototype in
# sight (-Wmissing-prototypes, until each folder header declares its own).
# Applies to C++ only: the tree-sitter runtime is C and built with -w.
if(NOT QUORVEX_STRICT)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "QUORVEX_STRICT needs clang++ (CXX=clang++)")
endif()
set(quorvex_strict_warnings
  -Werror -Wall -Wextra -Wpedantic
  -Wconversion -Wno-error=sign-conversion
  -Wmissing-prototypes -Wno-error=missing-prototypes
  -Wshadow -Wshadow-field -Wshadow-field-in-constructor
  -Wold-style-cast -Wcast-qual -Wcast-align -Wundef
  -Wzero-as-null-pointer-constant -Wnull-dereference -Wdouble-promotion -Wfloat-equal
  -Wimplicit-fallthrough -Wunreachable-code-aggressive -Wconditional-uninitialized
  -Wloop-analysis -Wmove -Wformat=2 -Wextra-semi -Wnewline-eof
  -Wnon-virtual-dtor -Woverloaded-virtual -Wsuggest-override
  -Wsuggest-destructor-override -Wdeprecated
  -Wunused-member-function -Wunused-template -Wunused-exception-parameter
  -Wmissing-variable-declarations -Wheader-hygiene -Wundefined-func-template
  -Wstring-conversion -Wdate-time -Wthread-safety)
foreach(flag ${quorvex_strict_warnings})
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:${flag}>)
endforeach()
