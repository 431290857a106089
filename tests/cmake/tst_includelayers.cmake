# Runs the include check over small trees, each a table row: the files with what they include
# ("moc:" for a Q_MOC_INCLUDE), whether configuring must fail and what the message must name.
# Then over kp4Lib itself, which must pass. Run with -DCHECK=<includelayers.cmake>
# -DLIB=<kp4Lib folder> -DWORK=<scratch folder>.

set(headers "entities/point.h" "platform/urlopener.h" "api/ikpapi.h" "analytics/figures.h"
            "models/orders/ordermodel.h" "assistant/ailog.h" "core/appenv.h")

set(case_good_files "api/ikpapi.cpp=entities/point.h" "api/ikpapi.cpp=api/ikpapi.h"
                    "api/ikpapi.cpp=kp4config.h" "core/appenv.cpp=assistant/ailog.h"
                    "models/orders/ordermodel.cpp=analytics/figures.h"
                    "entities/point.cpp=platform/urlopener.h")
set(case_good_error "")

set(case_up_files "models/orders/ordermodel.cpp=core/appenv.h")
set(case_up_error "models/orders/ordermodel.cpp: \"core/appenv.h\" runs back up from models/ to core/")

set(case_bare_files "api/ikpapi.cpp=point.h")
set(case_bare_error "api/ikpapi.cpp: \"point.h\" is not included by its folder")

set(case_assistant_files "assistant/ailog.cpp=core/appenv.h")
set(case_assistant_error "assistant/ailog.cpp: \"core/appenv.h\" runs back up from assistant/")

set(case_moc_files "api/ikpapi.h=moc:models/orders/ordermodel.h")
set(case_moc_error "api/ikpapi.h: \"models/orders/ordermodel.h\" runs back up from api/")

set(case_missing_files "api/ikpapi.cpp=api/gone.h")
set(case_missing_error "api/ikpapi.cpp: \"api/gone.h\" is not included by its folder")

set(case_stray_files "tools/helper.cpp=api/ikpapi.h")
set(case_stray_error "tools/helper.cpp: not in a layer folder")

function(run_check root out_result out_output)
    file(WRITE "${WORK}/run.cmake"
         "include(\"${CHECK}\")\nkp4_check_include_layers(\"${root}\")\n")
    execute_process(COMMAND "${CMAKE_COMMAND}" -P "${WORK}/run.cmake"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    # The message is wrapped to the terminal's width: compare it on one line.
    string(REGEX REPLACE "[ \t\r\n]+" " " output "${output}")
    set(${out_result} "${result}" PARENT_SCOPE)
    set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

set(failures "")
foreach(case good up bare assistant moc missing stray)
    set(tree "${WORK}/${case}")
    file(REMOVE_RECURSE "${tree}")
    foreach(header IN LISTS headers)
        file(WRITE "${tree}/${header}" "#pragma once\n")
    endforeach()
    foreach(entry IN LISTS case_${case}_files)
        string(REGEX MATCH "^([^=]+)=(.*)$" _ "${entry}")
        set(path "${CMAKE_MATCH_1}")
        set(target "${CMAKE_MATCH_2}")
        if(target MATCHES "^moc:(.*)$")
            file(APPEND "${tree}/${path}" "Q_MOC_INCLUDE(\"${CMAKE_MATCH_1}\")\n")
        else()
            file(APPEND "${tree}/${path}" "#include \"${target}\"\n")
        endif()
    endforeach()
    run_check("${tree}" result output)
    string(REGEX REPLACE "[ \t\r\n]+" " " expected "${case_${case}_error}")
    if(expected STREQUAL "")
        if(NOT result EQUAL 0)
            string(APPEND failures "\n${case}: should pass, failed with: ${output}")
        endif()
    elseif(result EQUAL 0)
        string(APPEND failures "\n${case}: should fail naming ${expected}, passed")
    else()
        string(FIND "${output}" "${expected}" at)
        if(at EQUAL -1)
            string(APPEND failures "\n${case}: the message lacks ${expected}: ${output}")
        endif()
    endif()
endforeach()

run_check("${LIB}" result output)
if(NOT result EQUAL 0)
    string(APPEND failures "\nkp4Lib itself breaks the rule: ${output}")
endif()

if(failures)
    message(FATAL_ERROR "include check:${failures}")
endif()
