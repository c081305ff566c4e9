# Runs the player with --capture --every 2 for 5 frames and checks that frames 2 and 4, and only
# they, were written as PNG files of the screen.
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${PLAYER} --content ${CONTENT} --frames 5 --quiet --screen 64x48 --capture ${OUT} --every 2
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the player exited with ${rc}")
endif()
file(GLOB shots RELATIVE ${OUT} ${OUT}/*)
list(SORT shots)
if(NOT shots STREQUAL "frame_000002.png;frame_000004.png")
  message(FATAL_ERROR "captures: '${shots}'")
endif()
foreach(shot ${shots})
  file(READ ${OUT}/${shot} signature LIMIT 8 HEX)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${shot} is not a PNG file (${signature})")
  endif()
endforeach()
