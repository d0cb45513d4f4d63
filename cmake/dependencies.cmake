# The libraries that come from Debian's packages; scripts/setup installs them.

add_library(zlib INTERFACE)
target_link_libraries(zlib INTERFACE z)

# The cross compiler must never see the native include directory, so it gets a folder of links to the packages.
set(links "${PROJECT_BINARY_DIR}/packages")
file(MAKE_DIRECTORY "${links}")
foreach(package nlohmann rapidxml)
  if(NOT IS_DIRECTORY "/usr/include/${package}")
    message(FATAL_ERROR "The headers of ${package} are missing: run scripts/setup.")
  endif()
  file(CREATE_LINK "/usr/include/${package}" "${links}/${package}" SYMBOLIC)
endforeach()
add_library(header_packages INTERFACE)
target_include_directories(header_packages SYSTEM INTERFACE "${links}")

set(googletest /usr/src/googletest/googletest)
add_library(gtest STATIC "${googletest}/src/gtest-all.cc" "${googletest}/src/gtest_main.cc")
target_include_directories(gtest SYSTEM PUBLIC "${googletest}/include" PRIVATE "${googletest}")
target_compile_options(gtest PRIVATE -w -O1)
