# The streamed PNG writer against Qt's scale-then-save (included by bench/CMakeLists.txt).
add_executable(pngstream_bench ${CMAKE_CURRENT_LIST_DIR}/pngstream_bench.cpp)
target_link_libraries(pngstream_bench PRIVATE plotwright_export plotwright_qt_defaults benchmark::benchmark)

add_executable(roomkey_bench ${CMAKE_CURRENT_LIST_DIR}/roomkey_bench.cpp)
target_link_libraries(roomkey_bench PRIVATE plotwright_export plotwright_qt_defaults benchmark::benchmark)

# The JSON batch of the command line, split into generation, rooms and writing.
add_executable(batch_bench ${CMAKE_CURRENT_LIST_DIR}/batch_bench.cpp)
target_link_libraries(batch_bench PRIVATE plotwright_export plotwright_qt_defaults benchmark::benchmark)

# One picture of the PNG batch of Huge buildings, split into generation, drawing and encoding.
add_executable(pngbatch_bench ${CMAKE_CURRENT_LIST_DIR}/pngbatch_bench.cpp)
target_link_libraries(pngbatch_bench PRIVATE plotwright_export plotwright_qt_defaults benchmark::benchmark)

# The Universal VTT checker on a file of many walls and doors, and its scale limits.
add_executable(uvttcheck_bench ${CMAKE_CURRENT_LIST_DIR}/uvttcheck_bench.cpp)
target_link_libraries(uvttcheck_bench PRIVATE plotwright_export plotwright_qt_defaults benchmark::benchmark)

# The Universal VTT files of every floor against the one Foundry scene and its level pictures.
add_executable(vttexport_bench ${CMAKE_CURRENT_LIST_DIR}/vttexport_bench.cpp)
target_link_libraries(vttexport_bench PRIVATE plotwright_export plotwright_qt_defaults benchmark::benchmark)

# The table style against the plan style on the largest building: one floor as PNG, every floor as Universal VTT.
add_executable(tablestyle_bench ${CMAKE_CURRENT_LIST_DIR}/tablestyle_bench.cpp)
target_link_libraries(tablestyle_bench PRIVATE plotwright_export plotwright_qt_defaults benchmark::benchmark)
