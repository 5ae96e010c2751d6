# Shared compile settings and the helper that turns an area's folder into one static library.

add_library(ozmar_flags INTERFACE)
# The source root is added as "<root>/." so that headers reach __FILE__ as "<root>/./core/...";
# with the prefix map below a report from a header reads "./core/templates/cowdata.h" and one
# from a source file "core/os/memory.cpp".
target_include_directories(ozmar_flags INTERFACE "${PROJECT_SOURCE_DIR}/.")
target_compile_options(ozmar_flags INTERFACE
  -Wall -Wextra -Wno-unused-parameter
  "-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/="
  "-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=")
find_package(Threads REQUIRED)
target_link_libraries(ozmar_flags INTERFACE Threads::Threads ${CMAKE_DL_LIBS})

if(OZMAR_SANITIZE)
  target_compile_options(ozmar_flags INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(ozmar_flags INTERFACE -fsanitize=address,undefined)
endif()
if(OZMAR_FUZZ)
  # Coverage for libFuzzer in every library; the harnesses add the fuzzer's main when linking.
  target_compile_options(ozmar_flags INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(ozmar_flags INTERFACE -fsanitize=address,undefined)
endif()

if(OZMAR_TSAN)
  if(OZMAR_SANITIZE)
    message(FATAL_ERROR "ThreadSanitizer and AddressSanitizer can't be combined in one build")
  endif()
  target_compile_options(ozmar_flags INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(ozmar_flags INTERFACE -fsanitize=thread)
endif()

# ozmar_area(<target> <dir> [LIBS ...]): every .cpp below <dir> becomes the static library <target>.
function(ozmar_area target dir)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.cpp")
  if(NOT srcs)
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ozmar_flags ${A_LIBS})
    return()
  endif()
  add_library(${target} STATIC ${srcs})
  target_link_libraries(${target} PUBLIC ozmar_flags ${A_LIBS})
endfunction()
