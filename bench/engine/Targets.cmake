# The engine benchmarks (tq_engine_bench) and the writer of their whole-process inputs
# (tq_bench_inputs). They drive real engine windows of the native build through the host
# kit, so they link the engine, not only the portable core. On Windows, the engine-scan
# benchmark's own driver (tq_engine_scan_dll), which loads tqxmlview.dll as a host does.
set(TQ_ENGINE_BENCH_DIR ${CMAKE_CURRENT_LIST_DIR})
if(TARGET tq_engine AND NOT WIN32)
  find_package(benchmark REQUIRED)

  add_library(tq_bench_inputs_lib STATIC ${TQ_ENGINE_BENCH_DIR}/Inputs.cpp
    ${TQ_ENGINE_BENCH_DIR}/ScanCases.cpp)
  target_include_directories(tq_bench_inputs_lib PUBLIC ${TQ_ENGINE_BENCH_DIR}
    ${TQ_ENGINE_BENCH_DIR}/..)
  target_compile_options(tq_bench_inputs_lib PRIVATE ${TQ_WARNINGS})
  # The corpus counts its words; inputs not asked for elsewhere go to the process's folder.
  target_link_libraries(tq_bench_inputs_lib PUBLIC tq_highlight tq_test_folder)

  add_executable(tq_bench_inputs ${TQ_ENGINE_BENCH_DIR}/WriteInputs.cpp)
  target_compile_options(tq_bench_inputs PRIVATE ${TQ_WARNINGS})
  target_link_libraries(tq_bench_inputs PRIVATE tq_bench_inputs_lib)

  add_executable(tq_engine_bench ${TQ_ENGINE_BENCH_DIR}/BenchWindows.cpp
    ${TQ_ENGINE_BENCH_DIR}/DocumentDecoding_bench.cpp
    ${TQ_ENGINE_BENCH_DIR}/DocumentScan_bench.cpp ${TQ_ENGINE_BENCH_DIR}/EngineScan_bench.cpp
    ${TQ_ENGINE_BENCH_DIR}/Matching_bench.cpp
    ${TQ_ENGINE_BENCH_DIR}/Open_bench.cpp)
  target_compile_options(tq_engine_bench PRIVATE ${TQ_WARNINGS})
  # The reference viewer's streamer cuts the documents' chunks as hitview's viewer does.
  target_link_libraries(tq_engine_bench PRIVATE tq_bench_inputs_lib tq_hostkit_linked
    tq_engine_insides tq_scripted_viewer tq_viewer_core benchmark::benchmark
    benchmark::benchmark_main)
elseif(TARGET tqxmlview AND TARGET tq_hostkit AND WIN32)
  # The engine comes from the DLL; only the dictionary of the "alone" runs is linked in.
  add_executable(tq_engine_scan_dll ${TQ_ENGINE_BENCH_DIR}/EngineScan_dll.cpp
    ${TQ_ENGINE_BENCH_DIR}/BenchWindows.cpp ${TQ_ENGINE_BENCH_DIR}/ScanCases.cpp
    ${TQ_ENGINE_BENCH_DIR}/Inputs.cpp)
  target_include_directories(tq_engine_scan_dll PRIVATE ${TQ_ENGINE_BENCH_DIR}
    ${TQ_ENGINE_BENCH_DIR}/..)
  target_compile_options(tq_engine_scan_dll PRIVATE ${TQ_WARNINGS})
  target_link_libraries(tq_engine_scan_dll PRIVATE tq_hostkit tq_highlight tq_test_folder
    tq_scripted_viewer)
  add_dependencies(tq_engine_scan_dll tqxmlview)
endif()
