# cmake -DIN=file.gz -DOUT=file -P Gunzip.cmake: the file decompressed, or no file at all.
execute_process(COMMAND gzip -dc ${IN} OUTPUT_FILE ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "cannot decompress ${IN}: ${status}")
endif()
