# How this Qt hands out its Wayland objects (the display, a window's
# wl_surface) to the picture box's subsurface, found by compiling against Qt's
# own targets rather than by looking for header files: Qt 6.8 lists Qt GUI's
# private include folders as generator expressions, and from Qt 6.10 the
# private target exists only once asked for. Also generates the client code
# of wp_viewporter (from wayland-protocols, with wayland-scanner), which the
# subsurface uses at fractional scales.
include(CheckCXXSourceCompiles)
find_package(PkgConfig)

# Sets `out` to the source file of app/qt that talks to this Qt
# (qt_wayland_handles_qt65.cpp or qt_wayland_handles_qt64.cpp), or to nothing;
# `missing` to a text that names what is missing.
function(show_viewer_find_qt_wayland_handles out missing)
  set(${out} "" PARENT_SCOPE)
  set(lacking "")
  # From Qt 6.10 the private target comes only on request; before, it comes
  # with Qt6::Gui and there is no such component. Qt 6.10 then warns that the
  # program is tied to this Qt's build: it is, knowingly (the source file is
  # chosen by compiling against this Qt, and a package is built per release).
  set(QT_NO_PRIVATE_MODULE_WARNING ON)
  find_package(Qt6 QUIET OPTIONAL_COMPONENTS GuiPrivate)
  if(NOT TARGET Qt6::GuiPrivate)
    list(APPEND lacking "Qt GUI's private headers (Debian: qt6-base-private-dev)")
  endif()
  if(PkgConfig_FOUND)
    pkg_check_modules(WAYLAND_CLIENT QUIET IMPORTED_TARGET GLOBAL wayland-client)
    pkg_get_variable(scanner wayland-scanner wayland_scanner)
    pkg_get_variable(protocols wayland-protocols pkgdatadir)
  endif()
  if(NOT WAYLAND_CLIENT_FOUND)
    list(APPEND lacking "the Wayland client library (libwayland-dev)")
  endif()
  if(NOT scanner)
    find_program(SHOW_VIEWER_WAYLAND_SCANNER_PROGRAM wayland-scanner)
    set(scanner "${SHOW_VIEWER_WAYLAND_SCANNER_PROGRAM}")
  endif()
  if(NOT scanner)
    list(APPEND lacking "wayland-scanner (libwayland-bin)")
  endif()
  set(viewporter "${protocols}/stable/viewporter/viewporter.xml")
  if(NOT protocols OR NOT EXISTS "${viewporter}")
    list(APPEND lacking "wayland-protocols")
  endif()
  if(lacking)
    string(REPLACE ";" ", " lacking "${lacking}")
    set(${missing} "${lacking}" PARENT_SCOPE)
    return()
  endif()
  set(SHOW_VIEWER_WAYLAND_SCANNER "${scanner}" CACHE INTERNAL "")
  set(SHOW_VIEWER_VIEWPORTER_XML "${viewporter}" CACHE INTERNAL "")

  set(CMAKE_REQUIRED_LIBRARIES Qt6::GuiPrivate Qt6::Gui PkgConfig::WAYLAND_CLIENT)
  set(CMAKE_REQUIRED_FLAGS "-fPIC")
  set(CMAKE_REQUIRED_QUIET ON)
  # Qt 6.5 and later: QWaylandApplication (public) and the window's
  # QWaylandWindow native interface with its surface signals.
  check_cxx_source_compiles([[
    #include <qpa/qplatformwindow_p.h>
    #include <QGuiApplication>
    #include <QWindow>
    int main() {
      auto* app = qGuiApp->nativeInterface<QNativeInterface::QWaylandApplication>();
      wl_display* display = app ? app->display() : nullptr;
      QWindow window;
      auto* wayland = window.nativeInterface<QNativeInterface::Private::QWaylandWindow>();
      QObject::connect(wayland, &QNativeInterface::Private::QWaylandWindow::surfaceCreated, [] {});
      return display && wayland && wayland->surface() ? 0 : 1;
    }]] SHOW_VIEWER_QT_WAYLAND_NATIVE_INTERFACES)
  if(SHOW_VIEWER_QT_WAYLAND_NATIVE_INTERFACES)
    set(${out} qt_wayland_handles_qt65.cpp PARENT_SCOPE)
    return()
  endif()
  # Qt 6.4: the platform native interface.
  check_cxx_source_compiles([[
    #include <qpa/qplatformnativeinterface.h>
    #include <qpa/qplatformwindow.h>
    #include <QGuiApplication>
    #include <QWindow>
    int main() {
      QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
      QWindow window;
      void* surface = native->nativeResourceForWindow("surface", &window);
      return surface && window.handle()->devicePixelRatio() > 0 ? 0 : 1;
    }]] SHOW_VIEWER_QT_PLATFORM_NATIVE_INTERFACE)
  if(SHOW_VIEWER_QT_PLATFORM_NATIVE_INTERFACE)
    set(${out} qt_wayland_handles_qt64.cpp PARENT_SCOPE)
    return()
  endif()
  set(${missing} "a way to Qt's Wayland objects that compiles against Qt6::GuiPrivate (see CMakeFiles/CMakeConfigureLog.yaml)" PARENT_SCOPE)
endfunction()

# Sets `out` to true when Qt's Wayland platform plugin is installed.
function(show_viewer_qt_runs_on_wayland out)
  set(plugins "")
  if(QT6_INSTALL_PREFIX AND QT6_INSTALL_PLUGINS)
    set(plugins "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}")
  endif()
  file(GLOB found "${plugins}/platforms/libqwayland*.so")
  if(found)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Adds wp_viewporter's generated client code to `target`.
function(show_viewer_add_viewporter target)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols")
  set(header "${dir}/viewporter-client-protocol.h")
  set(code "${dir}/viewporter-protocol.c")
  add_custom_command(
    OUTPUT "${header}" "${code}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${dir}"
    COMMAND "${SHOW_VIEWER_WAYLAND_SCANNER}" client-header "${SHOW_VIEWER_VIEWPORTER_XML}" "${header}"
    COMMAND "${SHOW_VIEWER_WAYLAND_SCANNER}" private-code "${SHOW_VIEWER_VIEWPORTER_XML}" "${code}"
    DEPENDS "${SHOW_VIEWER_VIEWPORTER_XML}"
    COMMENT "Generating the wp_viewporter client code"
    VERBATIM)
  target_sources(${target} PRIVATE "${header}" "${code}")
  target_include_directories(${target} PRIVATE "${dir}")
endfunction()
