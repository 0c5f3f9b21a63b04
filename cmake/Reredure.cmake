# Build helpers shared by every library and test binary.

# Every target compiles with the same flags and definitions.
add_library(reredure_flags INTERFACE)
target_link_libraries(reredure_flags INTERFACE
  Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::Svg Qt6::Pdf Qt6::PdfWidgets)
target_include_directories(reredure_flags INTERFACE "${PROJECT_SOURCE_DIR}" "${FIREBIRD_INCLUDE_DIR}")
target_compile_definitions(reredure_flags INTERFACE
  QT_NO_CAST_FROM_BYTEARRAY)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(reredure_flags INTERFACE -Wall -Wextra)
endif()
# In a unity build every unit is an included file to GCC, which then takes a test
# fixture in an anonymous namespace for one declared in a header.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(reredure_flags INTERFACE -Wno-subobject-linkage)
endif()
# lld links the large test binaries in half the processor time of the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" REREDURE_HAVE_LLD)
if(REREDURE_HAVE_LLD)
  target_link_options(reredure_flags INTERFACE -fuse-ld=lld)
endif()
if(REREDURE_SANITIZE)
  # Line tables are all a sanitizer's report needs; full debug information made every
  # object a fifth larger and the clean build a tenth slower.
  target_compile_options(reredure_flags INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -g1)
  target_link_options(reredure_flags INTERFACE -fsanitize=address,undefined)
endif()
# libFuzzer builds instrument every unit for coverage, so that the fuzzer sees the paths
# inside the libraries and not only in the target.
if(REREDURE_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(reredure_flags INTERFACE -fsanitize=fuzzer-no-link)
endif()

# No precompiled header: the Qt headers precompiled come to some 300 MB, and reading that
# file into every unit (and hashing it for every compiler-cache hit) costs more system
# time than parsing the headers saves.
function(reredure_apply_flags target)
  target_link_libraries(${target} PRIVATE reredure_flags)
endfunction()

# One static library per top folder, with the units of its subfolders; a folder gets
# its library once its first unit lands.
function(reredure_library folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/${folder}/*.cpp" "${PROJECT_SOURCE_DIR}/${folder}/*.h")
  list(FILTER sources EXCLUDE REGEX "/${folder}/main\\.cpp$")
  string(REPLACE "/" "_" target "reredure_${folder}")
  set(has_units FALSE)
  foreach(s IN LISTS sources)
    if(s MATCHES "\\.cpp$")
      set(has_units TRUE)
    endif()
  endforeach()
  if(has_units)
    add_library(${target} STATIC ${sources})
    reredure_apply_flags(${target})
    target_link_libraries(${target} PUBLIC reredure_flags)
    target_link_libraries(${target} PUBLIC ${FIREBIRD_CLIENT_LIB})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE reredure_flags)
  endif()
  foreach(dep IN LISTS ARGN)
    string(REPLACE "/" "_" dep_target "reredure_${dep}")
    if(has_units)
      target_link_libraries(${target} PUBLIC ${dep_target})
    else()
      target_link_libraries(${target} INTERFACE ${dep_target})
    endif()
  endforeach()
endfunction()
