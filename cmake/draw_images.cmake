# Draws the program's two pictures into OUTPUT_DIR as they are committed:
# draw_images writes both, then jpegtran stores the JPEG's coefficients
# again with Huffman tables fitted to them (-optimize), which is lossless and
# leaves less for the decoder to do. With COMPARE_WITH set, each picture
# must then be byte for byte the one of that name in COMPARE_WITH.
#   cmake -DDRAW_IMAGES=EXE -DJPEGTRAN=EXE -DOUTPUT_DIR=DIR [-DCOMPARE_WITH=DIR] -P draw_images.cmake
set(drawn ${OUTPUT_DIR}/drawn)
file(MAKE_DIRECTORY ${drawn})
execute_process(COMMAND ${DRAW_IMAGES} ${drawn} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${JPEGTRAN} -optimize -copy none
                        -outfile ${OUTPUT_DIR}/image_icon1.jpg ${drawn}/image_icon1.jpg
                COMMAND_ERROR_IS_FATAL ANY)
file(COPY_FILE ${drawn}/image_icon2_w_transparency.png
     ${OUTPUT_DIR}/image_icon2_w_transparency.png)
file(REMOVE_RECURSE ${drawn})

if(DEFINED COMPARE_WITH)
    foreach(picture image_icon1.jpg image_icon2_w_transparency.png)
        execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
                                ${OUTPUT_DIR}/${picture} ${COMPARE_WITH}/${picture}
                        RESULT_VARIABLE different)
        if(different)
            message(FATAL_ERROR "${COMPARE_WITH}/${picture} is not what draw_images draws: "
                                "cmake --build build --target images draws it again")
        endif()
    endforeach()
endif()
