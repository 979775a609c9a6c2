# cmake -DLIST_FILE=tests/model/CMakeLists.txt -P kept_runs_check.cmake: fails
# when a test named model/found/... plays a seed instead of a kept run's
# steps (--replay): a seed plays other steps as soon as an action is added.
file(READ "${LIST_FILE}" text)
string(REGEX MATCHALL "add_test\\([^)]*\\)" calls "${text}")
foreach(call IN LISTS calls)
  if(call MATCHES "NAME model/found/" AND NOT call MATCHES "--replay")
    string(REGEX REPLACE "[ \n]+" " " call "${call}")
    message(FATAL_ERROR "a run kept for what it found must play its steps file (--replay), not a seed: ${call}\n"
                        "see docs/testing.md, \"How to keep a run that failed\"")
  endif()
endforeach()
