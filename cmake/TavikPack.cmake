# tavik_pack_bundles(<target> DESCRIPTION <build description json> OUTPUT <folder> [CLEAN])
#
# Adds the target <target> (part of "all") that runs vorn_pack on the build
# description and writes the bundles, the manifest bundle, the mapping file and
# the script bundles into <folder>. vorn_pack writes a dependency file listing
# every file and folder it read, so editing, adding or removing an input
# re-packs on the next build. CLEAN empties <folder> before each pack (only for
# folders that hold nothing but the packer's output).
function(tavik_pack_bundles target)
  cmake_parse_arguments(PACK "CLEAN" "DESCRIPTION;OUTPUT" "" ${ARGN})
  if(NOT PACK_DESCRIPTION OR NOT PACK_OUTPUT)
    message(FATAL_ERROR "tavik_pack_bundles(${target}): DESCRIPTION and OUTPUT are required")
  endif()
  get_filename_component(description "${PACK_DESCRIPTION}" ABSOLUTE)
  get_filename_component(output "${PACK_OUTPUT}" ABSOLUTE)
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}.stamp")
  set(depfile "${CMAKE_CURRENT_BINARY_DIR}/${target}.d")
  set(clean "")
  if(PACK_CLEAN)
    set(clean "--clean")
  endif()
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND vorn_pack build "${description}" "${output}" ${clean} --depfile "${depfile}" --stamp "${stamp}"
    DEPENDS vorn_pack "${description}"
    DEPFILE "${depfile}"
    COMMENT "Packing bundles ${description} -> ${output}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${stamp}")
endfunction()
