# How a folder becomes a target. Sources are found by their ending, so a new file needs no edit here.

# Links the resource scripts of a folder into whatever links the target: nothing refers to them by symbol, so the
# linker would leave them behind in an archive.
function(quorvel_resources target folder)
  file(GLOB_RECURSE scripts CONFIGURE_DEPENDS "${folder}/*.rc")
  if(NOT scripts)
    return()
  endif()
  file(GLOB_RECURSE pictures CONFIGURE_DEPENDS "${folder}/*.bmp" "${folder}/*.png" "${folder}/*.ico" "${folder}/*.manifest")
  set_source_files_properties(${scripts} PROPERTIES OBJECT_DEPENDS "${pictures}")
  add_library(${target}_resources OBJECT ${scripts})
  target_include_directories(${target}_resources PRIVATE "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${target} PUBLIC $<TARGET_OBJECTS:${target}_resources>)
  add_dependencies(${target} ${target}_resources)
endfunction()

# quorvel_library(FOLDER [USES folders...] [LINKS libraries...]): one layer under src/.
function(quorvel_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "USES;LINKS")
  set(folder "${PROJECT_SOURCE_DIR}/src/${name}")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${folder}/*.cpp")
  add_library(${name} STATIC ${sources})
  # The archive's name must not hide a system library.
  set_target_properties(${name} PROPERTIES OUTPUT_NAME "quorvel_${name}")
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${arg_USES} PRIVATE ${arg_LINKS})
  quorvel_resources(${name} "${folder}")
endfunction()

# quorvel_program(NAME FOLDER [libraries...]): a program made of one folder, built into bin/.
function(quorvel_program name folder)
  file(GLOB sources CONFIGURE_DEPENDS "${folder}/*.cpp")
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")
  target_link_libraries(${name} PRIVATE ${ARGN})
  if(WIN32)
    add_dependencies(${name} runtime)
  endif()
endfunction()
