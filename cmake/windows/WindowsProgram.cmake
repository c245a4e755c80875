# The program as a Windows desktop program: no console window, its icon,
# manifest and version record. The icon file is made from the program's
# own PNG pictures (ImageMagick's convert, from scripts/windows/toolchain.sh).
if(NOT TARGET varnel)
  return()
endif()
set_target_properties(varnel PROPERTIES WIN32_EXECUTABLE ON)

set(_icons ${PROJECT_SOURCE_DIR}/resources/icons)
set(VARNEL_WINDOWS_ICON ${CMAKE_BINARY_DIR}/resources/windows/varnel.ico)
set(VARNEL_WINDOWS_MANIFEST ${PROJECT_SOURCE_DIR}/resources/windows/varnel.manifest)
find_program(VARNEL_CONVERT convert REQUIRED)
add_custom_command(
  OUTPUT ${VARNEL_WINDOWS_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/resources/windows
  COMMAND ${VARNEL_CONVERT} ${_icons}/varnel-16.png ${_icons}/varnel-24.png
          ${_icons}/varnel-32.png ${_icons}/varnel-48.png ${_icons}/varnel-256.png
          ${VARNEL_WINDOWS_ICON}
  DEPENDS ${_icons}/varnel-16.png ${_icons}/varnel-24.png ${_icons}/varnel-32.png
          ${_icons}/varnel-48.png ${_icons}/varnel-256.png
  VERBATIM)
add_custom_target(varnel_windows_icon DEPENDS ${VARNEL_WINDOWS_ICON})
configure_file(${PROJECT_SOURCE_DIR}/resources/windows/varnel.rc.in
               ${CMAKE_BINARY_DIR}/resources/windows/varnel.rc @ONLY)
target_sources(varnel PRIVATE ${CMAKE_BINARY_DIR}/resources/windows/varnel.rc)
set_source_files_properties(${CMAKE_BINARY_DIR}/resources/windows/varnel.rc
  PROPERTIES OBJECT_DEPENDS "${VARNEL_WINDOWS_ICON};${VARNEL_WINDOWS_MANIFEST}")
add_dependencies(varnel varnel_windows_icon)
