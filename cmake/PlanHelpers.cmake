# plan_add_test(<name> SOURCES <files...> LIBS <targets...> [GUI] [LOCK <resource>])
# One test executable per unit, registered with CTest test by test.
# GUI tests run on the offscreen platform so they pass without a display. Tests that share one
# outside resource (LOCK, such as the print server and the folder its printer writes to) never run
# at the same time as each other, even under ctest -j.
function(plan_add_test name)
    cmake_parse_arguments(ARG "GUI" "LOCK" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    set(env "")
    if(ARG_GUI)
        list(APPEND env "QT_QPA_PLATFORM=offscreen")
    endif()
    set(lock "")
    if(ARG_LOCK)
        set(lock RESOURCE_LOCK ${ARG_LOCK})
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 600 ENVIRONMENT "${env}" ${lock})
endfunction()
