# Runs inside CPack once the files to package are staged: signs the staged
# programs when the environment names a key, and does nothing otherwise.
# The key stays where its owner keeps it; only its location is read here.
#
#   DUVIRADI_SIGN_CERT           certificate chain (PEM)
#   DUVIRADI_SIGN_KEY            its private key (PEM), or
#   DUVIRADI_SIGN_PKCS12         certificate and key in one PKCS#12 file, or
#   DUVIRADI_SIGN_PKCS11_MODULE  a PKCS#11 module and DUVIRADI_SIGN_PKCS11_KEY,
#                                the key's URI on the token (with DUVIRADI_SIGN_CERT)
#   DUVIRADI_SIGN_PASSWORD_FILE  the key's password, where it has one
#   DUVIRADI_SIGN_TIMESTAMP_URL  an RFC 3161 time-stamping server (optional)
#   DUVIRADI_SIGN_ATTACH         instead of a key: a published detached signature
#                                to put on the program (checking a release)
#
# Without a time-stamping server the signature carries the source's time,
# so that signing one program twice with one key gives the same bytes.
include(${CPACK_DUVIRADI_SOURCE_DIR}/cmake/SourceTime.cmake)

# Checking a release: a detached signature of the published program is put
# on this build's program instead of signing it, so that the whole zip can
# be compared with the published one.
if(NOT "$ENV{DUVIRADI_SIGN_ATTACH}" STREQUAL "")
  find_program(OSSLSIGNCODE osslsigncode REQUIRED)
  file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.exe")
  foreach(program IN LISTS programs)
    execute_process(COMMAND "${OSSLSIGNCODE}" attach-signature -sigin "$ENV{DUVIRADI_SIGN_ATTACH}"
                            -in "${program}" -out "${program}.signed"
                    OUTPUT_VARIABLE said ERROR_VARIABLE said)
    # Its status says whether the system trusts the signer, not whether it
    # was attached: the file it writes is what counts.
    if(NOT EXISTS "${program}.signed")
      message(FATAL_ERROR "attaching $ENV{DUVIRADI_SIGN_ATTACH} to ${program} failed:\n${said}")
    endif()
    file(RENAME "${program}.signed" "${program}")
  endforeach()
  return()
endif()

set(credentials)
if(NOT "$ENV{DUVIRADI_SIGN_PKCS12}" STREQUAL "")
  list(APPEND credentials -pkcs12 "$ENV{DUVIRADI_SIGN_PKCS12}")
elseif(NOT "$ENV{DUVIRADI_SIGN_PKCS11_MODULE}" STREQUAL "")
  list(APPEND credentials -pkcs11module "$ENV{DUVIRADI_SIGN_PKCS11_MODULE}" -key "$ENV{DUVIRADI_SIGN_PKCS11_KEY}"
       -certs "$ENV{DUVIRADI_SIGN_CERT}")
elseif(NOT "$ENV{DUVIRADI_SIGN_KEY}" STREQUAL "")
  list(APPEND credentials -certs "$ENV{DUVIRADI_SIGN_CERT}" -key "$ENV{DUVIRADI_SIGN_KEY}")
else()
  return()
endif()
if(NOT "$ENV{DUVIRADI_SIGN_PASSWORD_FILE}" STREQUAL "")
  list(APPEND credentials -readpass "$ENV{DUVIRADI_SIGN_PASSWORD_FILE}")
endif()
if(NOT "$ENV{DUVIRADI_SIGN_TIMESTAMP_URL}" STREQUAL "")
  set(when -ts "$ENV{DUVIRADI_SIGN_TIMESTAMP_URL}")
else()
  duviradi_source_time("${CPACK_DUVIRADI_SOURCE_DIR}" source_time)
  set(when -time "${source_time}")
endif()

find_program(OSSLSIGNCODE osslsigncode REQUIRED)
file(REMOVE "${CPACK_PACKAGE_DIRECTORY}/signing-failure.txt")
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.exe")
if(NOT programs)
  message(FATAL_ERROR "signing: no program staged under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(program IN LISTS programs)
  execute_process(COMMAND "${OSSLSIGNCODE}" sign ${credentials} -h sha256 -n "Start DuvirADI" ${when}
                          -in "${program}" -out "${program}.signed"
                  RESULT_VARIABLE failed OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(failed)
    file(REMOVE "${program}.signed")
    # Kept for scripts/release, which says it last: CPack's own closing
    # words ("Problem compressing the directory") say nothing of the cause.
    file(WRITE "${CPACK_PACKAGE_DIRECTORY}/signing-failure.txt" "${said}")
    message(FATAL_ERROR "signing ${program} failed:\n${said}")
  endif()
  file(RENAME "${program}.signed" "${program}")
  message(STATUS "signed ${program}")
endforeach()
