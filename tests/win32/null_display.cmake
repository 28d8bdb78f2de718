# Sets the Wine prefix of the window tests (WINEPREFIX) on Wine's null display
# driver, then waits for its wineserver to end, so that every later process,
# explorer.exe's desktop among them, starts on that driver.
# With -DSTOP=ON it stops that prefix's wineserver instead, if one runs.
#   cmake -DWINE=<wine64> -DWINESERVER=<wineserver> -P null_display.cmake
#   cmake -DWINESERVER=<wineserver> -DSTOP=ON -P null_display.cmake
if(STOP)
    execute_process(COMMAND ${WINESERVER} -k OUTPUT_QUIET ERROR_QUIET TIMEOUT 30)
    return()
endif()
execute_process(
    COMMAND ${WINE} reg add "HKCU\\Software\\Wine\\Drivers" /v Graphics /d null /f
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET TIMEOUT 180)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "Wine could not set the null display driver in $ENV{WINEPREFIX}: ${status}")
endif()
execute_process(COMMAND ${WINESERVER} -w RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "The wineserver of $ENV{WINEPREFIX} did not end: ${status}")
endif()
message(STATUS "null display driver set in $ENV{WINEPREFIX}")
