# Reads the table of layers once, so that every target links exactly what its line allows.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/Layers.txt dodeko_layer_lines REGEX "^[a-z]")
foreach(line IN LISTS dodeko_layer_lines)
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(POP_FRONT fields name folder)
  set(DODEKO_LAYER_USES_${name} "${fields}")
  list(APPEND DODEKO_LAYERS ${name})
endforeach()

# dodeko_link_layer(<target> <library> PUBLIC|PRIVATE): links the libraries <library> may use.
function(dodeko_link_layer target library scope)
  if(NOT library IN_LIST DODEKO_LAYERS)
    message(FATAL_ERROR "${library} has no line in cmake/Layers.txt")
  endif()
  foreach(used IN LISTS DODEKO_LAYER_USES_${library})
    target_link_libraries(${target} ${scope} dodeko_${used})
  endforeach()
endfunction()

# dodeko_library(<library> <sources...>): a static library of the layers, with the project's
# root as its include folder (headers are named by their path) and its allowed links.
function(dodeko_library library)
  add_library(dodeko_${library} STATIC ${ARGN})
  target_include_directories(dodeko_${library} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_features(dodeko_${library} PUBLIC cxx_std_20)
  dodeko_link_layer(dodeko_${library} ${library} PUBLIC)
endfunction()
