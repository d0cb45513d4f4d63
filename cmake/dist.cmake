# dist/, the folder to ship, and the runtime DLLs that every program needs beside it.
set(QUORVEL_DIST "${PROJECT_BINARY_DIR}/dist")
file(MAKE_DIRECTORY "${QUORVEL_DIST}" "${PROJECT_BINARY_DIR}/bin")

set(copies)
foreach(library libstdc++-6.dll libgcc_s_dw2-1.dll libwinpthread-1.dll zlib1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}
                  OUTPUT_VARIABLE source OUTPUT_STRIP_TRAILING_WHITESPACE)
  foreach(copy "${QUORVEL_DIST}/${library}" "${PROJECT_BINARY_DIR}/bin/${library}")
    add_custom_command(OUTPUT "${copy}" COMMAND ${CMAKE_STRIP} -o "${copy}" "${source}" DEPENDS "${source}" VERBATIM)
    list(APPEND copies "${copy}")
  endforeach()
endforeach()
add_custom_target(runtime ALL DEPENDS ${copies})

# Builds the target into dist/, stripped, with the address-space and data-execution protections on.
function(quorvel_ship target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${QUORVEL_DIST}")
  target_link_options(${target} PRIVATE -s -Wl,--dynamicbase,--nxcompat)
  add_dependencies(${target} runtime)
endfunction()
