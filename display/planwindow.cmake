# The plan window: shows one building, switches levels and hands the print commands on.
add_library(plotwright_planwindow STATIC
    ${CMAKE_CURRENT_LIST_DIR}/buildscr.cpp
    ${CMAKE_CURRENT_LIST_DIR}/buildscr.h
)
target_link_libraries(plotwright_planwindow PUBLIC plotwright_display Qt6::Widgets)
target_compile_definitions(plotwright_planwindow PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)
