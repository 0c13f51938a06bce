# Whole-process timing of the desktop program: start-up to the options window shown, and
# Generate to the plan window shown. Run it under /usr/bin/time -v with QT_QPA_PLATFORM=offscreen.
add_executable(desktop_bench ${CMAKE_CURRENT_LIST_DIR}/app_bench.cpp)
target_link_libraries(desktop_bench PRIVATE plotwright_desktop)
target_link_libraries(desktop_bench PRIVATE plotwright_qt_defaults)

# Editing the largest building in the plan window: each command to the repainted plan, and a drag's frames.
find_package(Qt6 REQUIRED COMPONENTS Test)
add_executable(editor_bench ${CMAKE_CURRENT_LIST_DIR}/editor_bench.cpp)
target_link_libraries(editor_bench PRIVATE plotwright_desktop Qt6::Test benchmark::benchmark plotwright_qt_defaults)
