# Copies the files the show reads from the data folder (DATA) into the folder packed for the browser
# (STAGE): effects, meshes, textures, the music, the tracks and the section table; nothing else. STAMP
# changes only when what is packed does, so the show is packed again only then.
cmake_minimum_required(VERSION 3.20)
if(NOT EXISTS "${DATA}/brumvale/orvel-tuv-kx2008.mp3" OR NOT EXISTS "${DATA}/synced_0_part.track")
  message(FATAL_ERROR "${DATA} holds no generated music or tracks: build the native program first "
                      "(cmake --build build/release, or ./run.sh)")
endif()
file(GLOB_RECURSE files RELATIVE "${DATA}"
     "${DATA}/brumvale/*.fx" "${DATA}/brumvale/*.mesh" "${DATA}/brumvale/*.png" "${DATA}/brumvale/*.mp3"
     "${DATA}/DefaultShaders/*.fx" "${DATA}/DefaultFilters/*.fx" "${DATA}/synced_*.track"
     "${DATA}/music/sections.md")
list(SORT files)
set(listing "")
file(GLOB_RECURSE staged RELATIVE "${STAGE}" "${STAGE}/*")
foreach(file ${staged})
  if(NOT file IN_LIST files)
    file(REMOVE "${STAGE}/${file}")
  endif()
endforeach()
foreach(file ${files})
  get_filename_component(folder "${STAGE}/${file}" DIRECTORY)
  file(COPY "${DATA}/${file}" DESTINATION "${folder}")
  file(SHA1 "${DATA}/${file}" hash)
  string(APPEND listing "${hash} ${file}\n")
endforeach()
set(previous "")
if(EXISTS "${STAMP}")
  file(READ "${STAMP}" previous)
endif()
if(NOT previous STREQUAL listing)
  file(WRITE "${STAMP}" "${listing}")
endif()
