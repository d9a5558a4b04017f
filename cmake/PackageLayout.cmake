# Reads the payload offsets from the one header that defines them, so the
# build pads each program image to exactly the size its reader expects.
file(STRINGS "${CMAKE_SOURCE_DIR}/common/PackageLayout.h" _layout
     REGEX "inline constexpr std::uint64_t (Runtime|Installer)PayloadOffset")
foreach(_line IN LISTS _layout)
  if(_line MATCHES "(Runtime|Installer)PayloadOffset = (0x[0-9A-Fa-f]+|[0-9]+)")
    math(EXPR _value "${CMAKE_MATCH_2}")
    set(TSS_${CMAKE_MATCH_1}PayloadOffset ${_value})
  endif()
endforeach()
if(NOT TSS_RuntimePayloadOffset OR NOT TSS_InstallerPayloadOffset)
  message(FATAL_ERROR "common/PackageLayout.h: payload offsets not found")
endif()
