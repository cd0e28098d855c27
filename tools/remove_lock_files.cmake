# Removes the lock files that running the program or its tests may leave
# beside the installed templates: they belong to a run, never to the
# program folder. Usage: cmake -DFOLDER=<System/Data> -P remove_lock_files.cmake
file(GLOB _locks "${FOLDER}/*-lock")
if(_locks)
  file(REMOVE ${_locks})
endif()
