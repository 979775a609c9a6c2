# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DINPUT=file -DOUTPUT=file.gz -P Gzip.cmake: compresses as Debian
# packages want their documentation, at the best compression and with no
# name or time stamp inside, so the same input gives the same bytes.
find_program(GZIP_PROGRAM gzip REQUIRED)
get_filename_component(output_dir ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${output_dir})
execute_process(COMMAND ${GZIP_PROGRAM} -9 -n -c ${INPUT} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${INPUT}")
endif()
