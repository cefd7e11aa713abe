# tesba_add_dialog_fit_test(): the test that every dialog template's texts fit
# their controls, over the resource tables of every program. A program's
# table is found in its "*_resources.cpp" (outside tests/ folders) as the
# definition "const ResourceTable NAME = ..."; the test links the library that
# builds the file, or compiles the file itself when a program builds it.
# Call it after every program's folder has been added.

function(tesba_add_dialog_fit_test)
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  tesba_targets_below(${CMAKE_SOURCE_DIR} targets)
  set(libraries)
  set(sources)
  set(declarations)
  set(rows)
  foreach(target ${targets})
    get_target_property(target_sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(type ${target} TYPE)
    if(NOT target_sources)
      continue()
    endif()
    foreach(source ${target_sources})
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
      if(NOT path MATCHES "_resources\\.cpp$" OR path MATCHES "/tests/")
        continue()
      endif()
      file(STRINGS ${path} lines REGEX "^const ResourceTable [A-Za-z0-9_]+ *=")
      foreach(line ${lines})
        string(REGEX REPLACE "^const ResourceTable ([A-Za-z0-9_]+).*" "\\1" name "${line}")
        string(APPEND declarations "extern const ResourceTable ${name};\n")
        string(APPEND rows "    {\"${target}\", &${name}},\n")
      endforeach()
      if(type STREQUAL "EXECUTABLE")
        list(APPEND sources ${path})
        get_target_property(linked ${target} LINK_LIBRARIES)
        if(linked)
          list(APPEND libraries ${linked})
        endif()
      else()
        list(APPEND libraries ${target})
      endif()
    endforeach()
  endforeach()
  set(generated ${CMAKE_BINARY_DIR}/dialog_fit_tables.cpp)
  file(CONFIGURE OUTPUT ${generated} CONTENT "// Made by cmake/dialog_fit_test.cmake.
#include <iterator>
#include <utility>

#include \"platform/framework/resources.h\"

${declarations}
extern const std::pair<const char*, const ResourceTable*> kProgramResourceTables[];
const std::pair<const char*, const ResourceTable*> kProgramResourceTables[] = {
${rows}    {nullptr, nullptr}};
extern const int kProgramResourceTableCount;
const int kProgramResourceTableCount = int(std::size(kProgramResourceTables)) - 1;
")
  list(REMOVE_DUPLICATES libraries)
  tesba_add_test(dialog_fit_test SOURCES ${CMAKE_SOURCE_DIR}/platform/framework/tests/dialog_fit_test.cpp
                 ${generated} ${sources} LIBS tesba_framework_testing Qt6::Widgets ${libraries})
endfunction()
