# The Windows program, its thin Win32 shell and, in the tested build, the Windows tests under Wine.

# Everything static: the program needs no DLL but Windows' own.
set(STATIC_RUNTIME -static -static-libgcc -static-libstdc++)
set(WIN32_LIBS user32 gdi32 comdlg32 shell32 comctl32 advapi32)

add_library(shell STATIC
  common/win32/Win32Text.cpp
  common/win32/Win32Platform.cpp
  common/win32/Win32Forms.cpp
)
target_include_directories(shell PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(shell PRIVATE ${OWN_WARNINGS})
target_compile_definitions(shell PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
target_link_libraries(shell PUBLIC core ${WIN32_LIBS})

add_executable(TallivantSetup WIN32 app/WinMain.cpp assets/TallivantSetup.rc)
target_compile_options(TallivantSetup PRIVATE ${OWN_WARNINGS})
target_link_libraries(TallivantSetup PRIVATE shell)
target_link_options(TallivantSetup PRIVATE ${STATIC_RUNTIME} -municode)

# Stands in for the editions' installers in the sample distribution folder and the tests.
add_executable(sample_installer WIN32 tools/SampleInstaller.cpp)
target_compile_options(sample_installer PRIVATE ${OWN_WARNINGS})
target_compile_definitions(sample_installer PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN)
target_link_options(sample_installer PRIVATE ${STATIC_RUNTIME} -municode)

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

  add_windows_test(menu_window_tests tests/win/MenuWindowTest.cpp tests/win/WinTestSupport.cpp)
  add_windows_test(edition_tests tests/win/EditionWindowTest.cpp tests/win/WinTestSupport.cpp)
  add_windows_test(data_placement_tests tests/win/DataPlacementWindowTest.cpp tests/win/WinTestSupport.cpp)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    add_test(NAME data_placement_screenshots COMMAND ${CMAKE_SOURCE_DIR}/scripts/screenshots.sh $<TARGET_FILE:data_placement_tests> ${CMAKE_BINARY_DIR}/screenshots)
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
