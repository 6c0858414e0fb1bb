# Copies the files the show reads from the data folder (DATA) into the folder packed for the browser
# (STAGE): effects, meshes, textures, the music, the tracks and the section table; nothing else.
if(NOT EXISTS "${DATA}/brumvale/orvel-tuv-kx2008.mp3" OR NOT EXISTS "${DATA}/synced_0_part.track")
  message(FATAL_ERROR "${DATA} holds no generated music or tracks: build the native program first "
                      "(cmake --build build/release, or ./run.sh)")
endif()
file(REMOVE_RECURSE "${STAGE}")
file(GLOB_RECURSE files RELATIVE "${DATA}"
     "${DATA}/brumvale/*.fx" "${DATA}/brumvale/*.mesh" "${DATA}/brumvale/*.png" "${DATA}/brumvale/*.mp3"
     "${DATA}/DefaultShaders/*.fx" "${DATA}/DefaultFilters/*.fx" "${DATA}/synced_*.track"
     "${DATA}/music/sections.md")
foreach(file ${files})
  get_filename_component(folder "${STAGE}/${file}" DIRECTORY)
  file(COPY "${DATA}/${file}" DESTINATION "${folder}")
endforeach()
