# The key of the legacy password scrambler. Password files written under one
# key only read back under the same key, so an installation keeps it fixed.
set(DEDUVUVU_SCRAMBLE_KEY
  "3141592653589793238462643383279502884197169399375105820974944592307816406286208998628034825342117067"
  CACHE STRING "Key of the legacy password scrambler: exactly 100 decimal digits")

string(LENGTH "${DEDUVUVU_SCRAMBLE_KEY}" _deduvuvu_key_length)
if(NOT DEDUVUVU_SCRAMBLE_KEY MATCHES "^[0-9]+$" OR NOT _deduvuvu_key_length EQUAL 100)
  message(FATAL_ERROR
    "DEDUVUVU_SCRAMBLE_KEY must be exactly 100 decimal digits; "
    "got ${_deduvuvu_key_length} characters: \"${DEDUVUVU_SCRAMBLE_KEY}\"")
endif()
