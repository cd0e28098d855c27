# Builds the probe with the flags of each logic library in turn; each
# build must stop at the guard, on every window the probe includes.
# -DBUILD_DIR=<build tree> -DLIBRARIES=<a;b;...>
set(_expected
    "<QDialog> is Qt Widgets"
    "<QPrintDialog> is Qt PrintSupport"
    "core/main_window/form1.h belongs to a window library"
    "exchange/developer/form_develop.h belongs to a window library"
    "exchange/predecessor/dialogo_poc2snc.h belongs to a window library"
    "ledger/entry/campo_dia.h belongs to a window library"
    "platform/report/report_preview.h belongs to a window library"
    "reports/tables/grelha_tabela.h belongs to a window library")
set(_failures)
foreach(lib IN LISTS LIBRARIES)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target window_guard_probe_${lib}
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  if(_rc EQUAL 0)
    list(APPEND _failures "${lib}: the probe compiled")
    continue()
  endif()
  foreach(e IN LISTS _expected)
    string(FIND "${_out}" "${e}" _at)
    if(_at EQUAL -1)
      list(APPEND _failures "${lib}: no \"${e}\"")
    endif()
  endforeach()
endforeach()
if(_failures)
  list(JOIN _failures "\n" _text)
  message(FATAL_ERROR "${_text}")
endif()
message(STATUS "The guard stops every window in: ${LIBRARIES}")
