# Each library of src/ sees only the folders of the libraries it links. A
# library's include root in the build tree holds a link to its own folder and
# nothing else, so "list/entry_line.h" resolves for whatever links
# deduvuvu_list, and an include that points up a layer fails to compile.
function(deduvuvu_include_root target)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${target})
  foreach(folder IN LISTS ARGN)
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${root}/${folder})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} RESULT failed SYMBOLIC)
      if(NOT failed STREQUAL "0")
        # A host that cannot make links (Windows without the right) still
        # builds; the layers are then checked on the hosts that can.
        message(STATUS "No include root for ${target} (${failed}): it sees all of src/")
        target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        return()
      endif()
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
