# Highlighting: builds the tree-sitter runtime and the grammars that
# scripts/fetch-grammars unpacked into third_party/tree-sitter/, checks each
# grammar's ABI against the runtime, and writes the table of built-in
# languages (grammar entry point and highlight query) into the build tree.
# Without the runtime the editor is built without highlighting.
set(QUORVEX_TS_DIR "${CMAKE_CURRENT_SOURCE_DIR}/third_party/tree-sitter" CACHE PATH
    "Where scripts/fetch-grammars unpacked the tree-sitter runtime and grammars")
set(ts_runtime "${QUORVEX_TS_DIR}/runtime")
set(ts_table "${CMAKE_BINARY_DIR}/generated/syntax_grammars.cpp")
set(ts_entries "")
set(ts_decls "")
set(ts_queries "")
set(ts_names "")

# language: grammar folder, then the highlight query files in order (later
# patterns win where they match the same text). Our own additions in
# src/syntax/queries/ come last.
set(ts_languages
  "c|c|c/queries/highlights.scm"
  "cpp|cpp|c/queries/highlights.scm,cpp/queries/highlights.scm"
  "python|python|python/queries/highlights.scm"
  "javascript|javascript|javascript/queries/highlights.scm,javascript/queries/highlights-jsx.scm"
  "json|json|json/queries/highlights.scm"
  "bash|bash|bash/queries/highlights.scm"
  "make|make|make/queries/highlights.scm"
  "rust|rust|rust/queries/highlights.scm"
  "go|go|go/queries/highlights.scm"
  "yaml|yaml|yaml/queries/highlights.scm"
  "markdown|markdown|markdown/queries/highlights.scm")

if(EXISTS "${ts_runtime}/src/lib.c" AND NOT QUORVEX_NO_SYNTAX)
  enable_language(C)
  file(STRINGS "${ts_runtime}/include/tree_sitter/api.h" abi_max REGEX "#define TREE_SITTER_LANGUAGE_VERSION ")
  file(STRINGS "${ts_runtime}/include/tree_sitter/api.h" abi_min REGEX "#define TREE_SITTER_MIN_COMPATIBLE_LANGUAGE_VERSION ")
  string(REGEX MATCH "[0-9]+$" abi_max "${abi_max}")
  string(REGEX MATCH "[0-9]+$" abi_min "${abi_min}")

  # Our fix to the runtime (third_party/tree-sitter-runtime.patch: a
  # reparse reuses the nodes of long repetitions) is applied to a copy of
  # its sources in the build tree, made again when the patch or the
  # unpacked runtime changes. Should it not apply, the runtime is built as
  # it came, and only a reparse of a large file is slower.
  # QUORVEX_TS_PATCH=OFF builds it as it came, to measure what the patch does.
  option(QUORVEX_TS_PATCH "Apply third_party/tree-sitter-runtime.patch to the runtime" ON)
  set(ts_patch "${CMAKE_CURRENT_SOURCE_DIR}/third_party/tree-sitter-runtime.patch")
  set(ts_patched "${CMAKE_BINARY_DIR}/tree-sitter-runtime")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ts_patch}"
               "${ts_runtime}/src/parser.c" "${ts_runtime}/src/subtree.c")
  file(SHA256 "${ts_patch}" patch_hash)
  file(SHA256 "${ts_runtime}/src/parser.c" parser_hash)
  file(SHA256 "${ts_runtime}/src/subtree.c" subtree_hash)
  set(patch_stamp "${patch_hash} ${parser_hash} ${subtree_hash}")
  set(old_stamp "")
  if(EXISTS "${ts_patched}/.stamp")
    file(READ "${ts_patched}/.stamp" old_stamp)
  endif()
  if(NOT old_stamp STREQUAL patch_stamp)
    file(REMOVE_RECURSE "${ts_patched}")
    file(COPY "${ts_runtime}/src" DESTINATION "${ts_patched}")
    find_program(PATCH_TOOL patch)
    find_package(Git QUIET)
    if(PATCH_TOOL)
      execute_process(COMMAND "${PATCH_TOOL}" -p1 --forward --silent -i "${ts_patch}"
                      WORKING_DIRECTORY "${ts_patched}" RESULT_VARIABLE patch_rc OUTPUT_QUIET ERROR_QUIET)
    elseif(GIT_EXECUTABLE)
      execute_process(COMMAND "${GIT_EXECUTABLE}" apply "${ts_patch}"
                      WORKING_DIRECTORY "${ts_patched}" RESULT_VARIABLE patch_rc OUTPUT_QUIET ERROR_QUIET)
    else()
      set(patch_rc "no patch or git program")
    endif()
    if(patch_rc EQUAL 0)
      file(WRITE "${ts_patched}/.stamp" "${patch_stamp}")
    else()
      message(WARNING "Highlighting: third_party/tree-sitter-runtime.patch does not apply (${patch_rc}): the runtime is built unpatched, and a reparse of a large file reuses less")
      file(REMOVE_RECURSE "${ts_patched}")
    endif()
  endif()
  if(QUORVEX_TS_PATCH AND EXISTS "${ts_patched}/.stamp")
    set(ts_runtime_src "${ts_patched}/src")
  else()
    set(ts_runtime_src "${ts_runtime}/src")
  endif()

  # The runtime is checked by the sanitizers like our own code; the
  # generated grammar tables are not (they are data, and large).
  add_library(quorvex_ts STATIC "${ts_runtime_src}/lib.c")
  target_include_directories(quorvex_ts PUBLIC "${ts_runtime}/include" PRIVATE "${ts_runtime_src}")
  set_target_properties(quorvex_ts PROPERTIES C_STANDARD 11 C_EXTENSIONS ON)
  target_compile_options(quorvex_ts PRIVATE -O2 -w)

  set(grammar_sources "")
  foreach(entry ${ts_languages})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 lang)
    list(GET parts 1 dir)
    list(GET parts 2 query_files)
    string(REPLACE "," ";" query_files "${query_files}")
    set(parser "${QUORVEX_TS_DIR}/${dir}/src/parser.c")
    if(NOT EXISTS "${parser}")
      message(STATUS "Highlighting: no grammar for ${lang} (not fetched)")
      continue()
    endif()
    file(STRINGS "${parser}" abi REGEX "^#define LANGUAGE_VERSION [0-9]+")
    string(REGEX MATCH "[0-9]+$" abi "${abi}")
    if(abi LESS abi_min OR abi GREATER abi_max)
      message(WARNING "Highlighting: the ${lang} grammar has ABI ${abi}; the runtime reads ${abi_min} to ${abi_max}: left out")
      continue()
    endif()
    list(APPEND grammar_sources "${parser}")
    if(EXISTS "${QUORVEX_TS_DIR}/${dir}/src/scanner.c")
      list(APPEND grammar_sources "${QUORVEX_TS_DIR}/${dir}/src/scanner.c")
    endif()
    # The query: the grammar's files, then ours.
    set(query "")
    set(query_paths "")
    foreach(q ${query_files})
      list(APPEND query_paths "${QUORVEX_TS_DIR}/${q}")
    endforeach()
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/src/syntax/queries/${lang}.scm")
      list(APPEND query_paths "${CMAKE_CURRENT_SOURCE_DIR}/src/syntax/queries/${lang}.scm")
    endif()
    foreach(q ${query_paths})
      file(READ "${q}" text)
      string(APPEND query "${text}\n")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${q}")
    endforeach()
    string(FIND "${query}" ")qvq\"" clash)
    if(NOT clash EQUAL -1)
      message(FATAL_ERROR "Highlighting: the ${lang} query holds the text that ends its literal")
    endif()
    string(APPEND ts_decls "extern \"C\" const TSLanguage* tree_sitter_${lang}(void);\n")
    string(APPEND ts_queries "const char query_${lang}[] = R\"qvq(${query})qvq\";\n")
    string(APPEND ts_entries "    {\"${lang}\", tree_sitter_${lang}, query_${lang}},\n")
    list(APPEND ts_names ${lang})
  endforeach()
  add_library(quorvex_grammars STATIC ${grammar_sources})
  set_target_properties(quorvex_grammars PROPERTIES C_STANDARD 11 C_EXTENSIONS ON)
  # Directory-wide options (sanitizers, debug info) stay off these objects.
  set_property(TARGET quorvex_grammars PROPERTY COMPILE_OPTIONS -O2 -g0 -w)
  set(QUORVEX_SYNTAX_LIBS quorvex_ts quorvex_grammars)
  set(QUORVEX_HAVE_SYNTAX 1)
  list(JOIN ts_names " " names_text)
  message(STATUS "Highlighting: tree-sitter runtime (ABI ${abi_min}-${abi_max}), grammars: ${names_text}")
else()
  set(QUORVEX_SYNTAX_LIBS "")
  set(QUORVEX_HAVE_SYNTAX 0)
  message(STATUS "Highlighting: not built (no tree-sitter runtime in ${QUORVEX_TS_DIR}; run scripts/fetch-grammars)")
endif()

file(WRITE "${ts_table}.new"
"// Written by cmake/syntax.cmake: the languages built into this editor.\n#include \"syntax/grammar_table.hpp\"\n\n${ts_decls}\nnamespace {\n${ts_queries}} // namespace\n\nconst GrammarEntry grammar_table[] = {\n${ts_entries}    {nullptr, nullptr, nullptr},\n};\n")
configure_file("${ts_table}.new" "${ts_table}" COPYONLY)
