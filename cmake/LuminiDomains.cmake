# The source tree is split into domain folders. The Qt-free core is every
# folder listed in LUMINI_CORE_DOMAINS plus src/app/headless; the GUI is the
# rest. New files in a domain folder are picked up without editing CMake.
set(LUMINI_CORE_DOMAINS image io adjust filters paint undo script)
set(LUMINI_GUI_DOMAINS app view dialogs)

function(lumini_domain_sources out root)
  set(files)
  foreach(domain IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      "${root}/${domain}/*.cpp" "${root}/${domain}/*.h")
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
