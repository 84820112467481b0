# Installing documents as Debian expects them: manual pages and the change log compressed
# with gzip -9n (no name, no time, so that builds are reproducible), in /usr/share/doc/dodeko.
set(DODEKO_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/dodeko)

# dodeko_install_gzipped(<file> <destination> [RENAME <name>] [DEPENDS <target>]): <file> (a
# source or a built file) installed as <name>.gz in <destination>, or as the name given.
function(dodeko_install_gzipped file destination)
  cmake_parse_arguments(arg "" "RENAME" "DEPENDS" ${ARGN})
  get_filename_component(name ${file} NAME)
  set(zipped ${CMAKE_CURRENT_BINARY_DIR}/gz/${name}.gz)
  add_custom_command(OUTPUT ${zipped}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/gz
    COMMAND gzip -9n -c ${file} > ${zipped}
    DEPENDS ${file} ${arg_DEPENDS}
    COMMENT "Compressing ${name}")
  string(MAKE_C_IDENTIFIER "gz-${name}-${destination}" target)
  add_custom_target(${target} ALL DEPENDS ${zipped})
  if(arg_RENAME)
    install(FILES ${zipped} DESTINATION ${destination} RENAME ${arg_RENAME})
  else()
    install(FILES ${zipped} DESTINATION ${destination})
  endif()
endfunction()
