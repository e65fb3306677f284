# Writes the version header OUTPUT from TEMPLATE with QUENZEL_VERSION and the commit that
# `git describe` names for SOURCE_DIR (empty outside a git checkout or without git). Run at every
# build; the header is rewritten only when its text changes, so nothing is recompiled for nothing.
# Usage: cmake -DSOURCE_DIR=... -DTEMPLATE=... -DOUTPUT=... -DQUENZEL_VERSION=... -P write-version.cmake
set(QUENZEL_COMMIT "")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${SOURCE_DIR}/.git")
  # A build must never wait for, or take, the lock of the repository's index.
  set(ENV{GIT_OPTIONAL_LOCKS} 0)
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" describe --always --dirty
                  OUTPUT_VARIABLE described ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE result)
  if(result EQUAL 0)
    set(QUENZEL_COMMIT "${described}")
  endif()
endif()
set(QUENZEL_COMMIT_NOTE "")
if(QUENZEL_COMMIT)
  set(QUENZEL_COMMIT_NOTE " (commit ${QUENZEL_COMMIT})")
endif()
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
