# The desktop program: the options window, the About window, the help window and start-up.
# Everything but main() is a library, so that the tests drive the same windows.
add_library(plotwright_desktop STATIC
    application.cpp
    application.h
    buildintro.cpp
    buildintro.h
    buildsplash.cpp
    buildsplash.h
    errorbox.cpp
    errorbox.h
    helpwindow.cpp
    helpwindow.h
    layoutscale.h
    printwiring.cpp
    printwiring.h
    ${PROJECT_SOURCE_DIR}/assets/help/help.qrc
)
target_include_directories(plotwright_desktop PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(plotwright_desktop
    PUBLIC plotwright_planwindow plotwright_printing plotwright_seedtext plotwright_generator Qt6::Widgets
    PRIVATE plotwright_assets)
target_compile_definitions(plotwright_desktop PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)

add_executable(plotwright main.cpp)
target_link_libraries(plotwright PRIVATE plotwright_desktop plotwright_singleinstance)
target_compile_definitions(plotwright PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)
