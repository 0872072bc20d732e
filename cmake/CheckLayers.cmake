# cmake -DSOURCE_DIR=<tree> -DMAP=<layers.cmake> -P CheckLayers.cmake
cmake_policy(VERSION 3.25)
# Fails, listing each offence, when a folder's target links a target of equal or higher rank (a
# feature linking another feature among them), when links form a cycle, or when a folder's source
# includes a header of a folder whose target its own target does not link, or when a headless
# folder's target reaches a toolkit target. MAP defines LAYER_FOLDERS, LAYER_FEATURE_RANK,
# LAYER_HEADLESS (folders), LAYER_TOOLKIT (targets) and, per folder id, LAYER_<id>_TARGET, LAYER_<id>_PREFIXES,
# LAYER_<id>_RANK, LAYER_<id>_DIRECT (the targets it links itself) and LAYER_<id>_LINKS (every
# target it reaches, itself included).
include(${MAP})

set(failures "")

# Target -> folder id, for the declared folders.
foreach(folder IN LISTS LAYER_FOLDERS)
  string(MAKE_C_IDENTIFIER "${folder}" id)
  set(folder_of_${LAYER_${id}_TARGET} ${id})
endforeach()

foreach(folder IN LISTS LAYER_FOLDERS)
  string(MAKE_C_IDENTIFIER "${folder}" id)
  set(target ${LAYER_${id}_TARGET})
  set(rank ${LAYER_${id}_RANK})
  foreach(link IN LISTS LAYER_${id}_DIRECT)
    if(NOT DEFINED folder_of_${link})
      continue()
    endif()
    set(other ${folder_of_${link}})
    set(other_rank ${LAYER_${other}_RANK})
    if(target IN_LIST LAYER_${other}_LINKS)
      list(APPEND failures "cycle: ${target} links ${link}, which links ${target} back")
    endif()
    if(rank EQUAL LAYER_FEATURE_RANK AND other_rank EQUAL LAYER_FEATURE_RANK)
      list(APPEND failures "feature ${target} links feature ${link}: no feature links another")
    elseif(NOT other_rank LESS rank)
      list(APPEND failures
        "${target} (rank ${rank}) links ${link} (rank ${other_rank}): a folder links only lower ranks")
    endif()
  endforeach()
endforeach()

# A headless folder reaches no toolkit target, through any link.
foreach(folder IN LISTS LAYER_HEADLESS)
  string(MAKE_C_IDENTIFIER "${folder}" id)
  if(NOT DEFINED LAYER_${id}_TARGET)
    continue()
  endif()
  foreach(toolkit IN LISTS LAYER_TOOLKIT)
    if(toolkit IN_LIST LAYER_${id}_LINKS)
      list(APPEND failures "headless ${LAYER_${id}_TARGET} reaches ${toolkit}: it must link no toolkit")
    endif()
  endforeach()
endforeach()

# Include prefix -> target of the folder it names.
set(prefix_targets "")
foreach(folder IN LISTS LAYER_FOLDERS)
  string(MAKE_C_IDENTIFIER "${folder}" id)
  foreach(prefix IN LISTS LAYER_${id}_PREFIXES)
    list(APPEND prefix_targets "${prefix}|${LAYER_${id}_TARGET}")
  endforeach()
endforeach()

foreach(folder IN LISTS LAYER_FOLDERS)
  string(MAKE_C_IDENTIFIER "${folder}" id)
  set(allowed ${LAYER_${id}_LINKS})
  file(GLOB sources ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" header "${line}")
      set(owner "")
      set(owner_prefix "")
      foreach(pair IN LISTS prefix_targets)
        string(REPLACE "|" ";" pair "${pair}")
        list(GET pair 0 prefix)
        list(GET pair 1 target)
        string(LENGTH "${prefix}" n)
        string(SUBSTRING "${header}" 0 ${n} head)
        string(LENGTH "${owner_prefix}" longest)
        if(head STREQUAL prefix AND n GREATER longest)
          set(owner ${target})
          set(owner_prefix ${prefix})
        endif()
      endforeach()
      if(owner AND NOT owner IN_LIST allowed)
        file(RELATIVE_PATH rel ${SOURCE_DIR} ${source})
        list(APPEND failures "${rel} includes \"${header}\" but ${LAYER_${id}_TARGET} does not link ${owner}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "Links or includes against the layers:\n  ${text}")
endif()
message(STATUS "Every link follows the ranks and every include the links.")
