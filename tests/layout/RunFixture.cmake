# Configures the fixture build with one planted link (PLANT), runs the layout check on it
# and compares the check's verdict and the pair it names with the table below.
cmake_minimum_required(VERSION 3.25)

# PLANT | passes | must be named | must not be named
set(case_none "TRUE||")
set(case_upward "FALSE|model \\(model\\) links widgets \\(widgets\\), which comes after it|")
set(case_network "FALSE|widgets \\(widgets\\) links network: among the widget libraries only the device windows may|")
# model links the network library above it; widgets reaches it only through model, so
# only model's link is named.
set(case_transitive "FALSE|model \\(model\\) links network \\(network\\), which comes after it|widgets \\(widgets\\) links network")
# beta links alpha, a family it does not extend; gamma's link to alpha, which it extends,
# passes.
set(case_family "FALSE|beta \\(families/beta\\) links alpha \\(families/alpha\\), a library of the family alpha, which beta does not extend|gamma \\(families/gamma\\) links")
# base/upper, a library of the folder base, links model, which links base: the folder
# base is both below and above model.
set(case_folder "FALSE|the folder base is both below and above model: upper \\(base/upper\\) links model \\(model\\), and model \\(model\\) links base \\(base\\)|")
# model compiles a resource file the variable way; base's target-form one passes.
set(case_resources "FALSE|model compiles qrc_Fixture.cpp from the variable form of qt_add_resources|base compiles")
# widgets defines a path of the fixture's source folder; model's path relative to its
# folder passes.
set(case_path "FALSE|widgets defines FIXTURE_FILE=.*: a path of this clone in every unit's compile line|model defines")

if(NOT DEFINED case_${PLANT})
  message(FATAL_ERROR "unknown PLANT '${PLANT}'")
endif()
string(REPLACE "|" ";" expected "${case_${PLANT}}")
list(GET expected 0 passes)
list(GET expected 1 named)
list(GET expected 2 not_named)

file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/.cmake/api/v1/query/codemodel-v2 "")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${FIXTURE} -B ${WORK} -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
                        -DVERIMO_ROOT=${ROOT} -DPLANT=${PLANT}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "The fixture did not configure:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${WORK} -DORDER=${WORK}/layout-order.txt
                        -P ${ROOT}/cmake/LayoutCheck.cmake
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(passes AND NOT rc EQUAL 0)
  message(FATAL_ERROR "The check failed a fixture without a planted link")
endif()
if(NOT passes AND rc EQUAL 0)
  message(FATAL_ERROR "The check passed the planted '${PLANT}' link")
endif()
if(named AND NOT out MATCHES "LAYOUT: ${named}")
  message(FATAL_ERROR "The check did not name: ${named}")
endif()
if(not_named AND out MATCHES "LAYOUT: ${not_named}")
  message(FATAL_ERROR "The check named a link it should have left to the library that brings it in: ${not_named}")
endif()
