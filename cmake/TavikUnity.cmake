# Unity builds: every target created after this file is included merges its
# sources into a few translation units (batches of TAVIK_UNITY_BATCH_SIZE), so
# the heavy shared headers are read and their inline code compiled once per
# batch instead of once per file. New files join automatically.
#
# A source that cannot share a translation unit with others (a clashing
# file-local name, a macro it defines or leaves behind, an include order it
# depends on) is named in TAVIK_UNITY_EXCLUDE below, relative to the source
# root, and compiled alone. -DTAVIK_UNITY_BUILD=OFF compiles every file alone.
option(TAVIK_UNITY_BUILD "Merge each target's sources into a few translation units" ON)
set(TAVIK_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity translation unit")

set(TAVIK_UNITY_EXCLUDE
  host/Log.cpp
  host/Resources.cpp
  host/android/AndroidStandIn.cpp
  host/bundle/AssetBundle.cpp
  tests/core/res/ResLoad_test.cpp
  tests/core/res/ResTextAssets_test.cpp
  tests/host/bundle/AssetCodec_test.cpp
  # Built alone: in a merged unit it moves the script test support into a
  # unit where gcc raises a false array-bounds warning on string code.
  tests/host/Random_test.cpp
  tests/host/bundle/BundleFormat_test.cpp
  tests/host/ui/UIToolkitOverlay_test.cpp
  tests/host/scene/Destroy_test.cpp
  tests/host/scene/Frame_test.cpp
  tests/host/scene/Routine_test.cpp
  tests/host/scene/Scene_test.cpp
  tests/host/scene/Transform_test.cpp
  tests/host/ui/UIMoreWidgets_test.cpp
  tests/host/ui/UISceneContent_test.cpp
  tests/host/ui/UITweenRelations_test.cpp
  tests/host/KeyValueStore_test.cpp
  tests/host/TypeName_test.cpp
  tests/tools/TableExport_test.cpp
)

if(TAVIK_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${TAVIK_UNITY_BATCH_SIZE})
endif()

# Marks the excluded sources in every directory of the project (a source's
# properties are read in the directory that made its target). Called once,
# at the end of the top-level CMakeLists.txt.
function(tavik_unity_exclusions)
  if(NOT TAVIK_UNITY_BUILD OR NOT TAVIK_UNITY_EXCLUDE)
    return()
  endif()
  set(dirs ${CMAKE_SOURCE_DIR})
  set(pending ${CMAKE_SOURCE_DIR})
  while(pending)
    list(POP_FRONT pending dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    list(APPEND pending ${subdirs})
  endwhile()
  set(files)
  foreach(file ${TAVIK_UNITY_EXCLUDE})
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${file})
      message(WARNING "TAVIK_UNITY_EXCLUDE names ${file}, which does not exist")
      continue()
    endif()
    list(APPEND files ${CMAKE_SOURCE_DIR}/${file})
  endforeach()
  set_source_files_properties(${files} DIRECTORY ${dirs} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
