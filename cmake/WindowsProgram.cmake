# tss_windows_program(<target> OUTPUT_NAME <name> RC <file.rc> [PAD_TO <bytes>]
#                     SOURCES <...> [LIBS <...>])
# A GUI program, statically linked and stripped. With PAD_TO the image is
# padded with zero bytes to exactly that size after linking (a package reader
# finds its payload there); the build fails when the image has grown past it.
function(tss_windows_program target)
  cmake_parse_arguments(P "" "OUTPUT_NAME;RC;PAD_TO" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} WIN32 ${P_SOURCES} ${P_RC})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${P_OUTPUT_NAME})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  target_link_options(${target} PRIVATE -s -mwindows -municode)
  target_link_libraries(${target} PRIVATE ${P_LIBS})
  set_property(SOURCE ${P_RC} APPEND PROPERTY OBJECT_DEPENDS
               ${CMAKE_SOURCE_DIR}/assets/manifests/program.manifest)
  if(P_PAD_TO)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_SOURCE_DIR}/scripts/pad-image $<TARGET_FILE:${target}> ${P_PAD_TO}
      VERBATIM)
  endif()
endfunction()
