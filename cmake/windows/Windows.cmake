# The Windows build: every program in one folder (bin) beside the DLLs,
# plugins, fonts and catalogs it loads, as a Windows program ships, so the
# tests run there under Wine as the installed program runs.
#
# Laid out in bin when configuring:
#   Qt6*.dll and the compiler's run-time DLLs
#   plugins/platforms, plugins/styles   Qt's plugins
#   lib/fonts                           fonts of the offscreen platform (tests)
#   translations                        Qt's Chinese catalog
#   qt.conf                             where Qt finds the above

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(VARNEL_WINDOWS_BIN ${CMAKE_BINARY_DIR}/bin)

# libstdc++'s semaphores fall back on atomic waits that lose wake-ups with
# this toolchain; the POSIX semaphores of winpthreads do not.
add_compile_definitions(_GLIBCXX_USE_POSIX_SEMAPHORE=1)
# Windows headers: no min/max macros, Windows 8 calls (WaitOnAddress).
add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0602)

# Links when it can (the cache and the build tree share a disk), copies
# otherwise.
function(varnel_place_file from to_dir)
  get_filename_component(_name "${from}" NAME)
  file(MAKE_DIRECTORY "${to_dir}")
  if(NOT EXISTS "${to_dir}/${_name}")
    file(CREATE_LINK "${from}" "${to_dir}/${_name}" COPY_ON_ERROR)
  endif()
endfunction()

# The compiler's run-time libraries.
foreach(_dll libstdc++-6 libgcc_s_seh-1 libwinpthread-1)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_dll}.dll
                  OUTPUT_VARIABLE _found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT EXISTS "${_found}")
    file(GLOB_RECURSE _found /usr/x86_64-w64-mingw32/lib/${_dll}.dll)
  endif()
  if(NOT EXISTS "${_found}")
    message(FATAL_ERROR "The compiler's ${_dll}.dll was not found")
  endif()
  varnel_place_file("${_found}" "${VARNEL_WINDOWS_BIN}")
endforeach()

if(NOT VARNEL_BUILD_UI)
  return()
endif()
if(NOT VARNEL_WINDOWS_PREFIX OR NOT EXISTS "${VARNEL_WINDOWS_PREFIX}/bin/Qt6Core.dll")
  message(FATAL_ERROR "VARNEL_WINDOWS_PREFIX must name the Windows Qt of "
                      "scripts/windows/toolchain.sh (it prints the folder)")
endif()
set(_qt "${VARNEL_WINDOWS_PREFIX}")
foreach(_dll Qt6Core Qt6Gui Qt6Widgets Qt6Test)
  varnel_place_file("${_qt}/bin/${_dll}.dll" "${VARNEL_WINDOWS_BIN}")
endforeach()
foreach(_plugin platforms/qwindows platforms/qoffscreen platforms/qminimal
                styles/qwindowsvistastyle)
  get_filename_component(_sub "${_plugin}" DIRECTORY)
  varnel_place_file("${_qt}/plugins/${_plugin}.dll" "${VARNEL_WINDOWS_BIN}/plugins/${_sub}")
endforeach()
file(GLOB _image_plugins "${_qt}/plugins/imageformats/*.dll")
foreach(_plugin ${_image_plugins})
  varnel_place_file("${_plugin}" "${VARNEL_WINDOWS_BIN}/plugins/imageformats")
endforeach()

# The offscreen platform draws with FreeType from <program>/lib/fonts; the
# Chinese font the tests see there stands in for a Chinese Windows's own.
set(VARNEL_WINDOWS_FONTS
  /usr/share/fonts/truetype/wqy/wqy-microhei.ttc
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  CACHE STRING "Fonts laid beside the Windows programs for the offscreen platform")
foreach(_font ${VARNEL_WINDOWS_FONTS})
  if(EXISTS "${_font}")
    varnel_place_file("${_font}" "${VARNEL_WINDOWS_BIN}/lib/fonts")
  endif()
endforeach()

# Qt's own texts in Chinese (buttons, the save dialog): the catalogs are the
# same files on every system.
file(GLOB _qt_catalogs /usr/share/qt6/translations/qt_zh_CN.qm
                       /usr/share/qt6/translations/qtbase_zh_CN.qm)
foreach(_catalog ${_qt_catalogs})
  varnel_place_file("${_catalog}" "${VARNEL_WINDOWS_BIN}/translations")
endforeach()

file(WRITE "${VARNEL_WINDOWS_BIN}/qt.conf"
  "[Paths]\nPrefix=.\nPlugins=plugins\nTranslations=translations\nLibraries=lib\n")
