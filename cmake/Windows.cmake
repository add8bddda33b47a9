# The Windows program, its thin Win32 shell and, in the tested build, the Windows tests under Wine.

# Everything static: the program needs no DLL but Windows' own.
set(STATIC_RUNTIME -static -static-libgcc -static-libstdc++)
set(WIN32_LIBS user32 gdi32 comdlg32 shell32 comctl32 advapi32)
# The shipped program is small: optimised for size, unused code and data dropped, no symbols.
# The tests keep the build type's own flags.
set(LEAN_COMPILE -Os -ffunction-sections -fdata-sections)
set(LEAN_LINK -s -Wl,--gc-sections)

add_library(shell STATIC
  common/win32/Win32Text.cpp
  common/win32/Win32Platform.cpp
  common/win32/Win32Forms.cpp
)
target_include_directories(shell PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(shell PRIVATE ${OWN_WARNINGS} ${LEAN_COMPILE})
target_compile_options(core PRIVATE ${LEAN_COMPILE})
target_compile_definitions(shell PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
target_link_libraries(shell PUBLIC core ${WIN32_LIBS})

# windres names no dependencies: the resources are rebuilt when a file they hold changes.
file(GLOB RESOURCE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.bmp ${CMAKE_SOURCE_DIR}/assets/*.ico
     ${CMAKE_SOURCE_DIR}/assets/*.manifest ${CMAKE_SOURCE_DIR}/assets/resource.h)
set_source_files_properties(assets/TallivantSetup.rc PROPERTIES OBJECT_DEPENDS "${RESOURCE_FILES}")

# Terminate.cpp replaces the runtime's verbose terminate handler, which would link the demangler.
add_executable(TallivantSetup WIN32 app/WinMain.cpp app/Terminate.cpp assets/TallivantSetup.rc)
target_compile_options(TallivantSetup PRIVATE ${OWN_WARNINGS} ${LEAN_COMPILE})
target_link_libraries(TallivantSetup PRIVATE shell)
target_link_options(TallivantSetup PRIVATE ${STATIC_RUNTIME} -municode ${LEAN_LINK} -Wl,-Map=TallivantSetup.map)

# Stands in for the editions' installers in the sample distribution folder and the tests.
add_executable(sample_installer WIN32 tools/SampleInstaller.cpp)
target_compile_options(sample_installer PRIVATE ${OWN_WARNINGS})
target_compile_definitions(sample_installer PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN)
target_link_options(sample_installer PRIVATE ${STATIC_RUNTIME} -municode)

# The start-up benchmark (scripts/bench-startup.sh): a bare window program as the floor, and
# the driver that starts and times the programs.
add_executable(floor_window WIN32 tools/FloorWindow.cpp tools/FloorWindow.rc)
target_link_libraries(floor_window PRIVATE comctl32)
add_executable(start_timer tools/StartTimer.cpp)
foreach(tool floor_window start_timer)
  target_compile_options(${tool} PRIVATE ${OWN_WARNINGS})
  target_compile_definitions(${tool} PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN)
  target_link_options(${tool} PRIVATE ${STATIC_RUNTIME} -municode)
endforeach()

if(TALLIVANT_TESTS)
  set(WINEPREFIX_DIR ${CMAKE_BINARY_DIR}/wineprefix)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh ${WINEPREFIX_DIR})

  # One Wine session around all Windows tests, so none waits for Wine's helpers.
  add_test(NAME wine_session_start COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-session.sh start ${WINEPREFIX_DIR})
  add_test(NAME wine_session_stop COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-session.sh stop ${WINEPREFIX_DIR})
  set_tests_properties(wine_session_start PROPERTIES FIXTURES_SETUP wine)
  set_tests_properties(wine_session_stop PROPERTIES FIXTURES_CLEANUP wine)

  # A Windows test program, run under Wine; they share the desktop's focus, so one at a time.
  function(add_windows_test name)
    add_executable(${name} ${ARGN} ${CMAKE_SOURCE_DIR}/assets/TallivantSetup.rc)
    target_compile_options(${name} PRIVATE ${OWN_WARNINGS})
    target_link_libraries(${name} PRIVATE shell GTest::gtest_main GTest::gmock)
    target_link_options(${name} PRIVATE ${STATIC_RUNTIME})
    add_dependencies(${name} TallivantSetup sample_installer)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
      FIXTURES_REQUIRED wine
      RESOURCE_LOCK wine_desktop
      ENVIRONMENT "TALLIVANT_SAMPLE_QUIET=1"
      TIMEOUT 300)
  endfunction()

  # What the program imports at load time: only what Windows 7 has, and no DLL it loads on first use.
  # scripts/test.sh checks the 32-bit release itself, also where its Windows tests cannot run.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    add_test(NAME imports COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/check_imports.py $<TARGET_FILE:TallivantSetup>)
  endif()

  add_windows_test(menu_window_tests tests/win/MenuWindowTest.cpp tests/win/WinTestSupport.cpp)
  add_windows_test(edition_tests tests/win/EditionWindowTest.cpp tests/win/WinTestSupport.cpp)
  add_windows_test(data_placement_tests tests/win/DataPlacementWindowTest.cpp tests/win/WinTestSupport.cpp)
  # The whole pictures as make_assets.py draws them, which the windows must paint from the pieces.
  set(FULL_PICTURES ${CMAKE_BINARY_DIR}/full-pictures/menu_background.bmp ${CMAKE_BINARY_DIR}/full-pictures/stripes.bmp)
  add_custom_command(OUTPUT ${FULL_PICTURES}
    COMMAND python3 ${CMAKE_SOURCE_DIR}/assets/make_assets.py --full ${CMAKE_BINARY_DIR}/full-pictures >/dev/null
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/make_assets.py)
  add_custom_target(full_pictures DEPENDS ${FULL_PICTURES})
  add_windows_test(picture_tests tests/win/PictureTest.cpp tests/win/WinTestSupport.cpp)
  add_dependencies(picture_tests full_pictures)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    add_test(NAME window_screenshots COMMAND ${CMAKE_SOURCE_DIR}/scripts/screenshots.sh $<TARGET_FILE:data_placement_tests> ${CMAKE_BINARY_DIR}/screenshots)
  endif()

  # The 32-bit build's tests run in a WoW64 prefix (scripts/wow64.sh), as on 64-bit Windows. There a
  # 64-bit test program of the win64 build also drives the release from outside, as a user would.
  set(TALLIVANT_WIN64_BUILD "" CACHE PATH "The win64 build, whose end-to-end test drives the 32-bit release")
  if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND TALLIVANT_WIN64_BUILD)
    add_test(NAME release_end_to_end
             COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${TALLIVANT_WIN64_BUILD}/edition_tests.exe --gtest_filter=EndToEnd.*)
    set_tests_properties(release_end_to_end PROPERTIES
      FIXTURES_REQUIRED wine
      RESOURCE_LOCK wine_desktop
      ENVIRONMENT "TALLIVANT_SAMPLE_QUIET=1;TALLIVANT_PROGRAM=Z:$<TARGET_FILE:TallivantSetup>"
      TIMEOUT 300)
  endif()
endif()
