# The print preparation: the JPEG round trip that makes the 8-bit print copy.
if(NOT DEFINED PRINT_BENCH_DIR)
    set(PRINT_BENCH_DIR ${CMAKE_CURRENT_LIST_DIR})
endif()
add_executable(printing_bench ${PRINT_BENCH_DIR}/printing_bench.cpp)
target_link_libraries(printing_bench PRIVATE plotwright_printing benchmark::benchmark)
# The picture is made of the real tile pictures.
target_link_libraries(printing_bench PRIVATE plotwright_display)
target_compile_definitions(printing_bench PRIVATE PLOTWRIGHT_BENCH_TILES)

# A whole scale print of the largest building to PDF, to measure with /usr/bin/time -v.
add_executable(scaleprint_run ${PRINT_BENCH_DIR}/scaleprint_run.cpp)
target_link_libraries(scaleprint_run PRIVATE plotwright_printing plotwright_display)
