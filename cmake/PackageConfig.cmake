# find_package(tqxmlview CONFIG): the engine and the reference viewer of this package as
# imported targets, for the architecture of the project that asks (x86 or x64 by its
# pointer size). Linking either adds the include folder and the import library: .dll.a for
# mingw, .lib for the others (MSVC, clang-cl, lld-link).
#
#   tqxmlview::engine   tqxmlview.dll (the tqXMLVIEW class, VEWndProc)
#   tqxmlview::viewer   tqvapi.dll (the reference tqVAPI viewer, RegisterReferenceViewer)
#   tqxmlview::headers  the headers alone, for a host that loads the libraries itself
if(TARGET tqxmlview::engine)
  return()
endif()
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(_tqxmlview_arch x64)
elseif(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(_tqxmlview_arch x86)
else()
  set(${CMAKE_FIND_PACKAGE_NAME}_FOUND FALSE)
  set(${CMAKE_FIND_PACKAGE_NAME}_NOT_FOUND_MESSAGE
    "tqxmlview: enable a language before find_package (no pointer size, so no architecture)")
  return()
endif()
get_filename_component(_tqxmlview_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

add_library(tqxmlview::headers INTERFACE IMPORTED)
set_target_properties(tqxmlview::headers PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${_tqxmlview_root}/include")

foreach(_tqxmlview_pair "engine|tqxmlview" "viewer|tqvapi")
  string(REPLACE "|" ";" _tqxmlview_pair "${_tqxmlview_pair}")
  list(GET _tqxmlview_pair 0 _tqxmlview_target)
  list(GET _tqxmlview_pair 1 _tqxmlview_name)
  if(MINGW)
    set(_tqxmlview_implib lib${_tqxmlview_name}.dll.a)
  else()
    set(_tqxmlview_implib ${_tqxmlview_name}.lib)
  endif()
  add_library(tqxmlview::${_tqxmlview_target} SHARED IMPORTED)
  set_target_properties(tqxmlview::${_tqxmlview_target} PROPERTIES
    IMPORTED_LOCATION "${_tqxmlview_root}/${_tqxmlview_arch}/${_tqxmlview_name}.dll"
    IMPORTED_IMPLIB "${_tqxmlview_root}/${_tqxmlview_arch}/lib/${_tqxmlview_implib}"
    INTERFACE_INCLUDE_DIRECTORIES "${_tqxmlview_root}/include"
    INTERFACE_COMPILE_DEFINITIONS "TQ_IMPORT=__declspec(dllimport)")
endforeach()
unset(_tqxmlview_pair)
unset(_tqxmlview_target)
unset(_tqxmlview_name)
unset(_tqxmlview_implib)
unset(_tqxmlview_arch)
unset(_tqxmlview_root)
