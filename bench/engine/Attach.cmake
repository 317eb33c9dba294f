# For a configure that names this file in CMAKE_PROJECT_INCLUDE (scripts/bench does): the
# engine benchmark targets are defined once every other target of the tree exists.
set(TQ_ENGINE_BENCH_TARGETS ${CMAKE_CURRENT_LIST_DIR}/Targets.cmake)
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL include ${TQ_ENGINE_BENCH_TARGETS})
