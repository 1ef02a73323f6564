# One place for the language level, warnings and sanitizers of every Quvela target.
add_library(quvela_options INTERFACE)
target_compile_features(quvela_options INTERFACE cxx_std_20)
target_compile_options(quvela_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wno-missing-field-initializers)
target_compile_definitions(quvela_options INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING
  QT_NO_FOREACH QT_NO_KEYWORDS)
if(QUVELA_WERROR)
  target_compile_options(quvela_options INTERFACE -Werror)
endif()
if(QUVELA_SANITIZE)
  target_compile_options(quvela_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(quvela_options INTERFACE -fsanitize=address,undefined)
endif()

# quvela_library(NAME [ROOMS sub...] LIBS...): a static library of every .cpp in the folder
# and in the named subfolders (rooms of one library that only include downward).
function(quvela_library name)
  cmake_parse_arguments(ARG "" "" "ROOMS;LIBS" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  foreach(room ${ARG_ROOMS})
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${room}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${room}/*.h)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(sources)
    file(GLOB all CONFIGURE_DEPENDS ${patterns})
    add_library(${name} STATIC ${all})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC quvela_options ${ARG_LIBS})
  else()
    # A folder still without sources links as nothing.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE quvela_options ${ARG_LIBS})
  endif()
endfunction()

# quvela_test(NAME [TIMEOUT seconds] [ROOMS sub...] LIBS...): one GoogleTest executable of
# every .cpp in the folder and in the named subfolders; the folder's own helpers are
# included by bare name. Every test case gets a time limit, so that a test that waits for
# something that never comes ends as a failure instead of holding up the whole run; the
# default is far above what any case needs in the sanitizer build, folders that start
# outside programs give more.
function(quvela_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "ROOMS;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(room ${ARG_ROOMS})
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${room}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE quvela_options quvela_testsupport GTest::gtest GTest::gtest_main ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE
    QUVELA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QUVELA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS ${name}
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen;FONTCONFIG_FILE=${PROJECT_SOURCE_DIR}/fonts/fonts.conf")
endfunction()
